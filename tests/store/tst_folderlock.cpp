#include "shell/SingleInstance.h"
#include "store/FolderLock.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cstdio>
#include <thread>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace vorp;
using store::FolderLock;

namespace {

// Starts the program's hold on FOLDER over and over, as fast as it can, until it is killed: a kill
// lands at any point of taking, writing or releasing the lock. Says "ready" once it held it once.
int churnLock(const QStringList &args) {
  bool said = false;
  for (;;) {
    shell::SingleInstance guard(args.value(0));
    if (guard.acquired() && !said) {
      std::printf("ready\n");
      std::fflush(stdout);
      said = true;
    }
  }
}
VORP_TEST_CHILD("churn-lock", churnLock)

void stop(QProcess &p) {
  p.kill();
  p.waitForFinished(10000);
}

// Takes FOLDER as an operation does and lets it go; says "taken" or "refused: " and why.
int takeFolder(const QStringList &args) {
  const FolderLock lock(args.value(0), QStringLiteral("a test"));
  std::printf("%s\n", lock.acquired() ? "taken" : qPrintable(QStringLiteral("refused: ") + lock.error()));
  return 0;
}
VORP_TEST_CHILD("take-folder", takeFolder)

#ifdef Q_OS_UNIX
// What "take-folder" says when run by the account `uid` (by setpriv; the caller is root).
QString takenBy(uid_t uid, const QString &folder) {
  QProcess p;
  const QString id = QString::number(uid);
  p.start(QStringLiteral("setpriv"),
          {"--reuid=" + id, "--regid=" + id, "--clear-groups", "--", QCoreApplication::applicationFilePath(),
           "--vorp-test-child", "take-folder", folder});
  if (!p.waitForFinished(20000))
    return QStringLiteral("did not end: ") + p.errorString();
  return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}
#endif

} // namespace

class TestFolderLock : public QObject {
  Q_OBJECT
private slots:
  void holdsAndReleases() {
    QTemporaryDir folder, other;
    {
      FolderLock first(folder.path(), "the program VORP");
      QVERIFY(first.acquired());
      FolderLock second(folder.path(), "a restore");
      QVERIFY(!second.acquired());
      QVERIFY(second.error().contains("the program VORP"));
      // Work started from the program's own windows joins its hold, and leaves it held.
      {
        FolderLock joined(folder.path(), "a restore", FolderLock::Share::WithOwnProcess);
        QVERIFY(joined.acquired());
      }
      QVERIFY(!FolderLock(folder.path(), "a restore").acquired());
      QVERIFY(FolderLock(other.path(), "a restore").acquired());
    }
    QVERIFY(FolderLock(folder.path(), "a restore").acquired());
  }

  // Whatever a holder that ended left in the lock file, the next start comes up.
  void leftoversAreTakenOver_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty (a crash while it was written)") << QByteArray();
    QTest::newRow("a process that no longer exists") << QByteArray("999999999\nthe program VORP\n");
    QTest::newRow("a living process that holds nothing")
        << QByteArray::number(QCoreApplication::applicationPid()) + "\nthe program VORP\n";
    QTest::newRow("cut off") << QByteArray("12");
    QTest::newRow("garbage") << QByteArray("\xff\xfe\0\n\n\n", 6);
  }
  void leftoversAreTakenOver() {
    QFETCH(QByteArray, content);
    QTemporaryDir folder;
    {
      QFile f(FolderLock::lockPathFor(folder.path()));
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      QCOMPARE(f.write(content), content.size());
    }
    shell::SingleInstance guard(folder.path());
    QVERIFY2(guard.acquired(), qPrintable(guard.error()));
  }

  // A lock file another account left (a holder of it killed, or a file of its own) or a folder of
  // the lock's name: the folder is taken all the same where the system allows it, and where it
  // does not the refusal says whose the file is and what to do.
  void whatAnotherAccountLeft_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("expected"); // "taken", or what the refusal says
    QTest::newRow("the lock file of a holder killed under umask 077") << "killed"
                                                                      << "taken";
    QTest::newRow("a holder of another account at work") << "holding"
                                                         << "in use by the program VORP";
    QTest::newRow("another account's lock file 0600") << "private"
                                                      << "belongs to the account root";
    QTest::newRow("a folder of the lock's name") << "folder"
                                                 << "is a folder";
  }
  void whatAnotherAccountLeft() {
#ifndef Q_OS_UNIX
    QSKIP("another account is made on Unix here");
#else
    QFETCH(QString, left);
    QFETCH(QString, expected);
    if (::geteuid() != 0)
      QSKIP("acting as a second account needs root (setpriv)");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
      QSKIP("no setpriv to act as a second account");
    const uid_t other = 65534; // nobody: an account with no right to root's files
    QTemporaryDir folder;
    QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                     QFile::ExeOther));
    const QString lock = FolderLock::lockPathFor(folder.path());
    std::unique_ptr<QProcess> holder;
    if (left == "killed" || left == "holding") {
      const mode_t oldMask = ::umask(077);
      holder = test::startChild("hold-folder", {folder.path()});
      ::umask(oldMask);
      QVERIFY(test::readLineFrom(*holder, "held"));
      if (left == "killed")
        stop(*holder);
    } else if (left == "private") {
      QFile f(lock);
      QVERIFY(f.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner));
      f.write("4242\nthe program VORP\n");
    } else {
      QVERIFY(QDir().mkdir(lock));
    }
    const QString said = left == "folder" ? takenBy(0, folder.path()) : takenBy(other, folder.path());
    QVERIFY2(said.contains(expected), qPrintable(said));
    if (left == "private")
      QVERIFY2(said.contains("delete") && said.contains(lock), qPrintable(said));
    if (left == "folder")
      QVERIFY2(said.contains("rename") && said.contains(lock), qPrintable(said));
    if (holder && holder->state() != QProcess::NotRunning) {
      holder->closeWriteChannel();
      QVERIFY(holder->waitForFinished(10000));
    }
#endif
  }

  void anotherProcessIsNamed() {
    QTemporaryDir folder;
    auto holder = test::startChild("hold-folder", {folder.path()});
    QVERIFY(test::readLineFrom(*holder, "held"));
    shell::SingleInstance second(folder.path());
    QVERIFY(!second.acquired());
    QVERIFY(second.refusedByProgram());
    QVERIFY2(second.error().contains(QStringLiteral("the program VORP (process %1)").arg(holder->processId())),
             qPrintable(second.error()));
    holder->closeWriteChannel();
    QVERIFY(holder->waitForFinished(10000));
    QVERIFY(shell::SingleInstance(folder.path()).acquired());
  }

  // A waiter that finds the folder locked but the holder's text not yet written (it took the lock
  // an instant ago) waits for it as for any operation at work, instead of refusing "another program".
  void waiterWaitsForAHolderStillWritingItsName() {
#ifdef Q_OS_WIN
    QSKIP("the lock is taken here with the POSIX call");
#else
    QTemporaryDir folder;
    const QByteArray path = QFile::encodeName(FolderLock::lockPathFor(folder.path()));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
    std::thread holder([&] {
      QThread::msleep(700); // locked, nothing written yet
      const QByteArray text = "1\na norms import\nhost\noperation\n00000000000000000001\n";
      [[maybe_unused]] const auto w = ::pwrite(fd, text.constData(), size_t(text.size()), 0);
      QThread::msleep(300);
      ::unlink(path.constData());
      ::close(fd);
    });
    FolderLock waiter(folder.path(), "a restore", FolderLock::Share::None, FolderLock::Kind::Operation,
                      FolderLock::Wait::WhileWorking);
    holder.join();
    QVERIFY2(waiter.acquired(), qPrintable(waiter.error()));
#endif
  }

  // A holder killed (kill -9) at random moments, while it takes, writes, holds or releases the
  // lock, never keeps the next start out.
  void killedHolderNeverStrandsAStart() {
    QTemporaryDir folder;
    QRandomGenerator random(20240917);
    int refused = 0;
    QString lastError;
    for (int round = 0; round < 200; ++round) {
      auto child = test::startChild("churn-lock", {folder.path()});
      if (round % 2 == 0) {
        QVERIFY(test::readLineFrom(*child, "ready")); // killed while it churns
        QThread::usleep(random.bounded(3000));
      } else {
        QThread::usleep(random.bounded(40000)); // killed anywhere from its start on
      }
      stop(*child);
      shell::SingleInstance next(folder.path());
      if (!next.acquired()) {
        ++refused;
        lastError = next.error();
      }
    }
    QVERIFY2(refused == 0, qPrintable(QStringLiteral("%1 of 200 starts refused: %2").arg(refused).arg(lastError)));
  }
};

VORP_TEST_CLASS(TestFolderLock)
#include "tst_folderlock.moc"
