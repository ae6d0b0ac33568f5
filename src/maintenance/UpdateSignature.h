#pragma once
// Whether a downloaded installer may be run: it must carry the maker's signature, in the form the
// minisign tool writes (FILE.minisig beside FILE: an Ed25519 signature of the file, or of its
// BLAKE2b-512 digest, and a second signature binding a trusted comment to the first). The trusted
// comment names what was signed: "version=2.5 platform=windows-x64". A file is run only when both
// signatures are the release key's, the platform is this program's and the version is newer than
// the running one, so neither a replaced installer nor an old genuine one passes. The release
// key's public half is built into the program; its secret half never leaves the maker.

#include "base/Result.h"

#include <QByteArray>
#include <QString>

namespace vorp::maintenance {

struct UpdateSignatureCheck {
  enum class Verdict {
    Valid,
    NoSignature,  // the signature file is missing or cannot be read
    Malformed,    // it is not a minisign signature
    OtherKey,     // signed, but not with the release key
    BadSignature, // the file or its comment is not what was signed
    OtherPlatform,
    NotNewer, // a version this program already is, or an older one
  };
  Verdict verdict = Verdict::NoSignature;
  QString version;  // from the trusted comment, when it could be read
  QString platform; // likewise
  QString detail;   // what exactly failed, for the person checking by hand
  bool valid() const { return verdict == Verdict::Valid; }
};

// The platform this program was built for, as update signatures name it ("windows-x64",
// "linux-x64").
QString currentPlatform();
// The release key built into the program: a minisign public key (its base64 line).
QByteArray builtInUpdateKey();
// The base64 line of a minisign public key file's text (or the line itself); empty when none.
QByteArray publicKeyLine(const QByteArray &keyFileText);

// Checks `file` against `signatureText` (the content of FILE.minisig) with `publicKey` (the base64
// line), for `platform`, requiring a version newer than `major`.`minor`.
UpdateSignatureCheck checkUpdateSignature(const QString &file, const QByteArray &signatureText,
                                          const QByteArray &publicKey, const QString &platform, int major, int minor);

} // namespace vorp::maintenance
