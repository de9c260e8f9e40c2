#pragma once
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace tarvex::test {

struct X509Free {
  void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

// A key and its certificate, made at run time.
struct Identity {
  std::unique_ptr<EVP_PKEY, KeyFree> key;
  std::unique_ptr<X509, X509Free> cert;
  std::string CertPem() const;
};

// A certificate authority of its own (self-signed, may sign).
Identity MakeCa(const std::string& name);
// A server certificate signed by `ca`, for the names of `subjectAltName` ("IP:127.0.0.1",
// "DNS:other.example").
Identity MakeServerCertificate(const Identity& ca, const std::string& subjectAltName);
// The file name OpenSSL looks for a CA under in a CA folder ("<subject hash>.0").
std::string CaFolderName(const Identity& ca);

}  // namespace tarvex::test
