// bench_maintenance: what a backup of a register of 100,000 subjects costs, beside a plain file copy
// of the same file in the same run.
//   BM_PlainCopy      the register copied as a file, the way cp does it (the baseline)
//   BM_PlainCopySync  the same, then synced to the disk (what a backup must do before saying "done")
//   BM_Backup         the program's backup: read transaction, copy, sync, rename, verification
// The figure is the ratio BM_Backup / BM_PlainCopy, printed at the end (goal: at most 1.5).

#include "maintenance/Backup.h"
#include "store/DataFiles.h"
#include "store/Database.h"
#include "store/Schema.h"

#include "TimesReporter.h"
#include <QCoreApplication>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using namespace vorp;

namespace {
constexpr int Subjects = 100000;

struct Register {
  QTemporaryDir tmp;
  ProgramDir dir{tmp.path()};
  QString file;
  QString target;

  Register() {
    if (!store::ensureDataFiles(dir))
      qFatal("cannot create the data files");
    file = dir.file(store::schema::file::Subjects);
    target = dir.file(QStringLiteral("copy.VORP_121"));
    // Filled through the C interface: the figure is about copying, not about filling.
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
      qFatal("cannot open the register");
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *ide = nullptr, *answer = nullptr;
    sqlite3_prepare_v2(db, R"(INSERT INTO "IDE" ("Code","FName","LName","Jens","Sen","Tahsil") VALUES (?,?,?,?,?,?))",
                       -1, &ide, nullptr);
    sqlite3_prepare_v2(db, R"(INSERT INTO "Answer" ("Code","1","2","3") VALUES (?,?,?,?))", -1, &answer, nullptr);
    for (int i = 1; i <= Subjects; ++i) {
      const std::string code = std::to_string(i);
      const std::string age = std::to_string(6 + i % 12);
      sqlite3_bind_text(ide, 1, code.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ide, 2, "نام", -1, SQLITE_STATIC);
      sqlite3_bind_text(ide, 3, "خانواده", -1, SQLITE_STATIC);
      sqlite3_bind_text(ide, 4, "پسر", -1, SQLITE_STATIC);
      sqlite3_bind_text(ide, 5, age.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ide, 6, "سوم", -1, SQLITE_STATIC);
      sqlite3_bind_text(answer, 1, code.c_str(), -1, SQLITE_TRANSIENT);
      for (int k = 0; k < 3; ++k) {
        const std::string v = std::to_string((i + k) % 3);
        sqlite3_bind_text(answer, 2 + k, v.c_str(), -1, SQLITE_TRANSIENT);
      }
      if (sqlite3_step(ide) != SQLITE_DONE || sqlite3_step(answer) != SQLITE_DONE)
        qFatal("cannot fill the register");
      sqlite3_reset(ide);
      sqlite3_reset(answer);
    }
    sqlite3_finalize(ide);
    sqlite3_finalize(answer);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
};

Register &reg() {
  static Register r;
  return r;
}

void plainCopy(benchmark::State &state, bool sync) {
  Register &r = reg();
  const std::filesystem::path from(r.file.toStdString()), to(r.target.toStdString());
  for (auto _ : state) {
    std::error_code ec;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec)
      state.SkipWithError("copy failed");
    if (sync) {
      const int fd = ::open(to.c_str(), O_RDONLY);
      if (fd < 0 || ::fsync(fd) != 0)
        state.SkipWithError("sync failed");
      ::close(fd);
    }
  }
  state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(from));
}

void BM_PlainCopy(benchmark::State &state) { plainCopy(state, false); }
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PlainCopySync(benchmark::State &state) { plainCopy(state, true); }
BENCHMARK(BM_PlainCopySync)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Backup(benchmark::State &state) {
  Register &r = reg();
  for (auto _ : state)
    if (!maintenance::backupDatabase(r.dir, r.target))
      state.SkipWithError("backup failed");
  state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(r.file.toStdString()));
}
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  std::fprintf(stderr, "filling a register of %d subjects...\n", Subjects);
  const auto size = std::filesystem::file_size(reg().file.toStdString());
  std::fprintf(stderr, "register: %.1f MB\n", double(size) / (1024.0 * 1024.0));
  bench::TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The names carry their minimum time ("BM_Backup/min_time:2.000").
  const auto seconds = [&](const std::string &name) {
    for (const auto &[key, value] : reporter.seconds)
      if (key == name || key.rfind(name + "/", 0) == 0)
        return value;
    return 0.0;
  };
  const double copy = seconds("BM_PlainCopy"), synced = seconds("BM_PlainCopySync"), backup = seconds("BM_Backup");
  if (copy > 0 && synced > 0 && backup > 0) {
    std::printf("\nbackup %.1f ms, plain copy %.1f ms, plain copy and sync %.1f ms\n", backup * 1e3, copy * 1e3,
                synced * 1e3);
    std::printf("backup / plain copy = %.2f (goal: at most 1.5); backup / copy and sync = %.2f\n", backup / copy,
                backup / synced);
  }
  benchmark::Shutdown();
  return 0;
}
