/*
 * Verifies a minisign signature of an update file with OpenSSL, then judges its signed trusted
 * comment. checkUpdateSignature checks in this order: the shapes of the key and the signature
 * file, the key id, the file signature, the global signature over the file signature plus the
 * trusted comment, and only then platform and version. The file signature covers the file's bytes
 * for "Ed" and its BLAKE2b-512 digest for "ED". Each failing step returns at once through fail(),
 * with version and platform left empty.
 */
#include "maintenance/UpdateSignature.h"

#include <QFile>
#include <QList>
#include <QSysInfo>

#include <openssl/evp.h>

#include <memory>

namespace vorp::maintenance {
namespace {

using Verdict = UpdateSignatureCheck::Verdict;

// Decoded sizes: a public key is 2 algorithm bytes + 8 id bytes + 32 key bytes = 42; a file
// signature is 2 + 8 + 64 = 74; the global signature is the 64 bytes alone.
constexpr int KeyIdSize = 8;
constexpr int PublicKeySize = 32;
constexpr int SignatureSize = 64;

struct PkeyFree {
  void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};

// Ed25519 over `message` with the raw 32-byte public key.
bool ed25519Verify(const QByteArray &publicKey, const QByteArray &signature, const QByteArray &message) {
  std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_PKEY_new_raw_public_key(
      EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char *>(publicKey.constData()),
      size_t(publicKey.size())));
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  // Ed25519 takes no separate digest, so the digest is null and verification is one-shot. A key of
  // the wrong length leaves key null and gives false.
  if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
    return false;
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                          size_t(signature.size()), reinterpret_cast<const unsigned char *>(message.constData()),
                          size_t(message.size())) == 1;
}

// The file's BLAKE2b-512 digest, read in pieces (an installer is tens of megabytes).
Result<QByteArray> blake2b512(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return Result<QByteArray>::failure(QStringLiteral("%1: %2").arg(path, f.errorString()));
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_blake2b512(), nullptr) != 1)
    return Result<QByteArray>::failure(QStringLiteral("the BLAKE2b digest is not available"));
  // Reading 64 KiB at a time keeps memory use flat whatever the file size.
  QByteArray buffer(1 << 16, Qt::Uninitialized);
  for (;;) {
    const qint64 n = f.read(buffer.data(), buffer.size());
    if (n < 0)
      return Result<QByteArray>::failure(QStringLiteral("%1: %2").arg(path, f.errorString()));
    if (n == 0)
      break;
    EVP_DigestUpdate(ctx.get(), buffer.constData(), size_t(n));
  }
  QByteArray digest(EVP_MAX_MD_SIZE, Qt::Uninitialized);
  unsigned int size = 0;
  EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(digest.data()), &size);
  // Shrinks the buffer to the digest's real length, which is 64 bytes for BLAKE2b-512.
  digest.resize(int(size));
  return digest;
}

// "version=2.5" gives 2 and 5; false when the text is no such version.
bool parseVersion(const QString &text, int &major, int &minor) {
  const QStringList parts = text.split(QLatin1Char('.'));
  // "2.5.1" and "2" fail here; "2.x" fails on toInt, and "-1.5" fails on the sign check.
  if (parts.size() != 2)
    return false;
  bool okMajor = false, okMinor = false;
  major = parts[0].toInt(&okMajor);
  minor = parts[1].toInt(&okMinor);
  return okMajor && okMinor && major >= 0 && minor >= 0;
}

UpdateSignatureCheck fail(Verdict v, const QString &detail) {
  UpdateSignatureCheck c;
  c.verdict = v;
  c.detail = detail;
  return c;
}

} // namespace

QString currentPlatform() {
  QString arch = QSysInfo::buildCpuArchitecture();
  // Qt's name for the build architecture is used as it is, except x86_64, which becomes x64: a
  // Linux x86_64 build gives "linux-x64".
  if (arch == QLatin1String("x86_64"))
    arch = QStringLiteral("x64");
#ifdef Q_OS_WIN
  return QStringLiteral("windows-") + arch;
#else
  return QStringLiteral("linux-") + arch;
#endif
}

// The key comes from a build-time macro, which must expand to a string literal for
// QByteArrayLiteral to accept it.
QByteArray builtInUpdateKey() { return QByteArrayLiteral(VORP_UPDATE_PUBLIC_KEY); }

QByteArray publicKeyLine(const QByteArray &keyFileText) {
  for (const QByteArray &raw : keyFileText.split('\n')) {
    const QByteArray line = raw.trimmed();
    // Blank lines and minisign's comment line are skipped and the first other line wins, so a bare
    // key line passes through unchanged.
    if (!line.isEmpty() && !line.startsWith("untrusted comment:"))
      return line;
  }
  return {};
}

UpdateSignatureCheck checkUpdateSignature(const QString &file, const QByteArray &signatureText,
                                          const QByteArray &publicKey, const QString &platform, int major, int minor) {
  const QByteArray key = QByteArray::fromBase64(publicKey.trimmed());
  if (key.size() != 2 + KeyIdSize + PublicKeySize || !key.startsWith("Ed"))
    return fail(Verdict::OtherKey, QStringLiteral("the public key is not a minisign Ed25519 key"));

  // untrusted comment, signature, trusted comment, global signature
  QList<QByteArray> lines = signatureText.split('\n');
  // Drops a carriage return left by CRLF line ends, so a file saved that way still matches the
  // prefixes and decodes.
  for (QByteArray &l : lines)
    if (l.endsWith('\r'))
      l.chop(1);
  static const QByteArray TrustedPrefix = "trusted comment: ";
  if (lines.size() < 4 || !lines[0].startsWith("untrusted comment:") || !lines[2].startsWith(TrustedPrefix))
    return fail(Verdict::Malformed, QStringLiteral("the signature file is not in minisign's form"));
  // Undecodable base64 gives an empty array, which the size check below turns into Malformed.
  const QByteArray signature = QByteArray::fromBase64(lines[1].trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  const QByteArray globalSignature =
      QByteArray::fromBase64(lines[3].trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  const QByteArray trusted = lines[2].mid(TrustedPrefix.size());
  if (signature.size() != 2 + KeyIdSize + SignatureSize || globalSignature.size() != SignatureSize)
    return fail(Verdict::Malformed, QStringLiteral("the signature file is not in minisign's form"));
  const QByteArray algorithm = signature.left(2);
  if (algorithm != "Ed" && algorithm != "ED")
    return fail(Verdict::Malformed, QStringLiteral("the signature is of an unknown kind"));
  // The key id is compared before any signature work, so a file signed with a different key is
  // reported as OtherKey rather than BadSignature.
  if (signature.mid(2, KeyIdSize) != key.mid(2, KeyIdSize))
    return fail(Verdict::OtherKey, QStringLiteral("the file was signed with another key than the release key"));

  const QByteArray rawKey = key.mid(2 + KeyIdSize);
  const QByteArray fileSignature = signature.mid(2 + KeyIdSize);
  QByteArray message;
  if (algorithm == "ED") {
    auto digest = blake2b512(file);
    if (!digest)
      return fail(Verdict::BadSignature, digest.error());
    message = *digest;
  } else {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
      return fail(Verdict::BadSignature, QStringLiteral("%1: %2").arg(file, f.errorString()));
    message = f.readAll();
  }
  if (!ed25519Verify(rawKey, fileSignature, message))
    return fail(Verdict::BadSignature, QStringLiteral("the file is not the one that was signed"));
  // The global signature covers the raw file signature followed by the trusted comment, so the
  // version and platform cannot be altered without the release key.
  if (!ed25519Verify(rawKey, globalSignature, fileSignature + trusted))
    return fail(Verdict::BadSignature, QStringLiteral("the trusted comment is not the one that was signed"));

  UpdateSignatureCheck c;
  // Tokens are split on single spaces. Unknown tokens are ignored, and a repeated token keeps its
  // last value.
  for (const QByteArray &token : trusted.split(' ')) {
    if (token.startsWith("version="))
      c.version = QString::fromUtf8(token.mid(8));
    else if (token.startsWith("platform="))
      c.platform = QString::fromUtf8(token.mid(9));
  }
  int signedMajor = 0, signedMinor = 0;
  // A comment with no platform token leaves the platform empty, which fails here unless the
  // caller's platform is empty too.
  if (c.platform != platform) {
    c.verdict = Verdict::OtherPlatform;
    c.detail = QStringLiteral("signed for platform \"%1\", this program is for %2").arg(c.platform, platform);
  } else if (!parseVersion(c.version, signedMajor, signedMinor)) {
    c.verdict = Verdict::Malformed;
    c.detail = QStringLiteral("the signed comment names no version");
  } else if (signedMajor < major || (signedMajor == major && signedMinor <= minor)) {
    // With the running version 2.5, a signed 2.5 or 1.9 lands here, while 2.6 or 3.0 is Valid.
    c.verdict = Verdict::NotNewer;
    c.detail = QStringLiteral("signed as version %1, not newer than %2.%3").arg(c.version).arg(major).arg(minor);
  } else {
    c.verdict = Verdict::Valid;
  }
  return c;
}

} // namespace vorp::maintenance
