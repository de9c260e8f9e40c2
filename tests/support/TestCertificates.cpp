#include "support/TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace tarvex::test {

namespace {

std::unique_ptr<EVP_PKEY, KeyFree> MakeKey() {
  std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_EC_gen("P-256"));
  if (!key) throw std::runtime_error("no key could be made");
  return key;
}

void AddExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
  if (!ext) throw std::runtime_error("bad certificate extension " + value);
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate of `subject` for `key`, valid from an hour ago for a day, not yet signed.
std::unique_ptr<X509, X509Free> NewCertificate(const std::string& subject, EVP_PKEY* key,
                                               long serial) {
  std::unique_ptr<X509, X509Free> cert(X509_new());
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(subject.c_str()), -1, -1, 0);
  return cert;
}

long NextSerial() {
  static long serial = 1000;
  return ++serial;
}

}  // namespace

std::string Identity::CertPem() const {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert.get());
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  std::string pem(data, static_cast<std::size_t>(size));
  BIO_free(bio);
  return pem;
}

Identity MakeCa(const std::string& name) {
  Identity ca{MakeKey(), nullptr};
  ca.cert = NewCertificate(name, ca.key.get(), NextSerial());
  X509_set_issuer_name(ca.cert.get(), X509_get_subject_name(ca.cert.get()));
  AddExtension(ca.cert.get(), ca.cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(ca.cert.get(), ca.cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  AddExtension(ca.cert.get(), ca.cert.get(), NID_subject_key_identifier, "hash");
  X509_sign(ca.cert.get(), ca.key.get(), EVP_sha256());
  return ca;
}

Identity MakeServerCertificate(const Identity& ca, const std::string& subjectAltName) {
  Identity server{MakeKey(), nullptr};
  server.cert = NewCertificate("quotes test server", server.key.get(), NextSerial());
  X509_set_issuer_name(server.cert.get(), X509_get_subject_name(ca.cert.get()));
  AddExtension(server.cert.get(), ca.cert.get(), NID_basic_constraints, "CA:FALSE");
  AddExtension(server.cert.get(), ca.cert.get(), NID_subject_alt_name, subjectAltName);
  AddExtension(server.cert.get(), ca.cert.get(), NID_ext_key_usage, "serverAuth");
  AddExtension(server.cert.get(), ca.cert.get(), NID_authority_key_identifier, "keyid");
  X509_sign(server.cert.get(), ca.key.get(), EVP_sha256());
  return server;
}

std::string CaFolderName(const Identity& ca) {
  char name[32];
  std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(ca.cert.get()));
  return name;
}

}  // namespace tarvex::test
