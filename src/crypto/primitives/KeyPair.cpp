#include "crypto/primitives/KeyPair.h"

#include "crypto/primitives/DeterministicSigner.h"
#include "crypto/primitives/LibraryFailure.h"
#include "crypto/primitives/PhraseCost.h"
#include "crypto/primitives/PssContext.h"

#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <algorithm>
#include <functional>

namespace crypto
{

namespace
{

using files::ErrorCode;
using files::fail;
using files::Result;
using files::SecretBytes;

struct KeyType {
    std::string_view name;
    const char *algorithm;
    const char *curve;  ///< null for what isn't on a chosen curve
    int bits;           ///< of an RSA key
};

constexpr KeyType kTypes[] = {
    {"rsa-2048", "RSA", nullptr, 2048},
    {"rsa-3072", "RSA", nullptr, 3072},
    {"ecdsa-p256", "EC", "P-256", 0},
    {"ecdsa-p384", "EC", "P-384", 0},
    {"ecdsa-brainpoolP256t1", "EC", "brainpoolP256t1", 0},
    {"ed25519", "ED25519", nullptr, 0},
    {"x25519", "X25519", nullptr, 0},
};

constexpr std::size_t kRawBytes = 32;

EvpKey makeKey(const KeyType &type)
{
    if (type.bits != 0) {
        return EvpKey(EVP_RSA_gen(static_cast<unsigned>(type.bits)));
    }
    if (type.curve != nullptr) {
        return EvpKey(EVP_EC_gen(type.curve));
    }
    return EvpKey(EVP_PKEY_Q_keygen(nullptr, nullptr, type.algorithm));
}

/// Hands a pass phrase (a ByteView) to the library, which never asks for one itself.
int givePhrase(char *room, int size, int, void *phrase)
{
    const auto &bytes = *static_cast<const ByteView *>(phrase);
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(size)) {
        return -1;
    }
    std::copy(bytes.begin(), bytes.end(), room);
    return static_cast<int>(bytes.size());
}

/// What `encode` writes; a memory BIO wipes what it held.
Result<SecretBytes> encoded(const char *what, const std::function<int(BIO *)> &encode)
{
    const Bio memory(BIO_new(BIO_s_mem()));
    if (!memory || encode(memory.get()) != 1) {
        return libraryFailure(what);
    }
    SecretBytes bytes(BIO_pending(memory.get()));
    if (BIO_read(memory.get(), bytes.data(), static_cast<int>(bytes.size())) !=
        static_cast<int>(bytes.size())) {
        return libraryFailure(what);
    }
    return bytes;
}

EvpKey sharedKey(const EvpKey &key)
{
    EVP_PKEY_up_ref(key.get());
    return EvpKey(key.get());
}

Result<std::vector<std::uint8_t>> ecdsaSignature(const EvpKey &key, const Digest &digest)
{
    const auto raw = EcKey::fromKey(sharedKey(key)).and_then([&digest](const EcKey &curveKey) {
        return signDeterministic(curveKey, digest);
    });
    if (!raw) {
        return tl::unexpected(raw.error());
    }
    const std::unique_ptr<ECDSA_SIG, files::FreeWith<&ECDSA_SIG_free>> pair(ECDSA_SIG_new());
    BIGNUM *const r = BN_bin2bn(raw->data(), kScalarBytes, nullptr);
    BIGNUM *const s = BN_bin2bn(raw->data() + kScalarBytes, kScalarBytes, nullptr);
    if (!pair || ECDSA_SIG_set0(pair.get(), r, s) != 1) {
        BN_free(r);
        BN_free(s);
        return libraryFailure("the signature's numbers");
    }
    unsigned char *encoded = nullptr;
    const int size = i2d_ECDSA_SIG(pair.get(), &encoded);
    const Buffer der(encoded);
    if (size <= 0) {
        return libraryFailure("the signature's numbers");
    }
    return std::vector<std::uint8_t>(der.get(), der.get() + size);
}

Result<std::vector<std::uint8_t>> edSignature(const EvpKey &key, const Digest &digest)
{
    std::vector<std::uint8_t> signature(2 * kRawBytes);
    std::size_t size = signature.size();
    const DigestContext context(EVP_MD_CTX_new());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), signature.data(), &size, digest.data(), digest.size()) != 1) {
        return libraryFailure("Ed25519");
    }
    return signature;
}

Result<std::vector<std::uint8_t>> pssSignature(const EvpKey &key, const Digest &digest)
{
    std::vector<std::uint8_t> signature(static_cast<std::size_t>(EVP_PKEY_get_size(key.get())));
    std::size_t size = signature.size();
    const KeyContext context(EVP_PKEY_CTX_new(key.get(), nullptr));
    if (!context || EVP_PKEY_sign_init(context.get()) != 1 || !usePss(context.get()) ||
        EVP_PKEY_sign(context.get(), signature.data(), &size, digest.data(), digest.size()) != 1 ||
        size != signature.size()) {
        return libraryFailure("RSASSA-PSS");
    }
    return signature;
}

}  // namespace

std::vector<std::string_view> KeyPair::types()
{
    std::vector<std::string_view> names;
    for (const KeyType &type : kTypes) {
        names.push_back(type.name);
    }
    return names;
}

Result<KeyPair> KeyPair::make(std::string_view type)
{
    const auto *const known = std::find_if(std::begin(kTypes), std::end(kTypes),
                                           [type](const KeyType &t) { return t.name == type; });
    if (known == std::end(kTypes)) {
        return fail(ErrorCode::BadValue, "'" + std::string(type) + "' is no key type");
    }
    EvpKey key = makeKey(*known);
    if (!key) {
        return libraryFailure("making a key");
    }
    return KeyPair(std::move(key));
}

bool KeyPair::isLocked(ByteView pem)
{
    const std::string_view text(reinterpret_cast<const char *>(pem.data()), pem.size());
    return text.find("-----BEGIN ENCRYPTED PRIVATE KEY-----") != std::string_view::npos ||
           (text.find("PRIVATE KEY-----") != std::string_view::npos &&
            text.find("Proc-Type: 4,ENCRYPTED") != std::string_view::npos);
}

Result<KeyPair> KeyPair::readPrivate(ByteView pem, ByteView phrase)
{
    if (const auto affordable = checkPhraseCost(pem); !phrase.empty() && !affordable) {
        return tl::unexpected(affordable.error());
    }
    const Bio memory(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    EvpKey key(memory ? PEM_read_bio_PrivateKey(memory.get(), nullptr, &givePhrase, &phrase)
                      : nullptr);
    ERR_clear_error();
    if (!key) {
        return fail(ErrorCode::BadValue, !isLocked(pem) ? "no private key in PEM form"
                                         : phrase.empty()
                                             ? "the private key is behind a pass phrase"
                                             : "the pass phrase doesn't open the private key");
    }
    return KeyPair(std::move(key));
}

Result<SecretBytes> KeyPair::privatePem(ByteView phrase) const
{
    return encoded("writing a private key", [this, phrase](BIO *out) {
        return PEM_write_bio_PKCS8PrivateKey(out, m_key.get(),
                                             phrase.empty() ? nullptr : EVP_aes_256_cbc(),
                                             reinterpret_cast<const char *>(phrase.data()),
                                             static_cast<int>(phrase.size()), nullptr, nullptr);
    });
}

Result<SecretBytes> KeyPair::privateDer(bool minimal) const
{
    const bool isCurve = EVP_PKEY_get_base_id(m_key.get()) == EVP_PKEY_EC;
    if (isCurve && EVP_PKEY_set_int_param(m_key.get(), OSSL_PKEY_PARAM_EC_INCLUDE_PUBLIC,
                                          minimal ? 0 : 1) != 1) {
        return libraryFailure("writing a private key");
    }
    return encoded("writing a private key", [this](BIO *out) {
        return i2d_PKCS8PrivateKey_bio(out, m_key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
}

Result<SecretBytes> KeyPair::rawPrivate() const
{
    SecretBytes raw(kRawBytes);
    std::size_t size = raw.size();
    const auto tooLong = [] {
        ERR_clear_error();
        return fail(ErrorCode::BadValue, "the private part of this key isn't 32 bytes long");
    };
    if (EVP_PKEY_get_base_id(m_key.get()) == EVP_PKEY_EC) {
        BIGNUM *found = nullptr;
        EVP_PKEY_get_bn_param(m_key.get(), OSSL_PKEY_PARAM_PRIV_KEY, &found);
        const SecretNumber number(found);
        if (!number || EVP_PKEY_get_bits(m_key.get()) > static_cast<int>(8 * kRawBytes) ||
            BN_bn2binpad(number.get(), raw.data(), static_cast<int>(kRawBytes)) < 0) {
            return tooLong();
        }
    } else if (EVP_PKEY_get_raw_private_key(m_key.get(), raw.data(), &size) != 1 ||
               size != kRawBytes) {
        return tooLong();
    }
    return raw;
}

Result<std::string> KeyPair::publicPem() const
{
    return encoded("writing a public key",
                   [this](BIO *out) { return PEM_write_bio_PUBKEY(out, m_key.get()); })
        .map([](const SecretBytes &pem) {
            return std::string(pem.span().begin(), pem.span().end());
        });
}

Result<std::vector<std::uint8_t>> KeyPair::publicDer() const
{
    // Not through a BIO: that writer ignores its encoder's failure and gives out unset memory.
    unsigned char *encoded = nullptr;
    const int size = i2d_PUBKEY(m_key.get(), &encoded);
    const Buffer der(encoded);
    if (size <= 0) {
        return libraryFailure("writing a public key");
    }
    return std::vector<std::uint8_t>(der.get(), der.get() + size);
}

PublicKey KeyPair::publicHalf() const
{
    return PublicKey(sharedKey(m_key));
}

Result<std::vector<std::uint8_t>> KeyPair::signDigest(const Digest &digest) const
{
    const PublicKey half = publicHalf();
    const auto sign = [&]() -> Result<std::vector<std::uint8_t>> {
        switch (half.kind()) {
        case KeyKind::EcdsaP256:
            return ecdsaSignature(m_key, digest);
        case KeyKind::Ed25519:
            return edSignature(m_key, digest);
        case KeyKind::Rsa2048:
        case KeyKind::Rsa3072:
            return pssSignature(m_key, digest);
        default:
            return fail(ErrorCode::BadValue, std::string("a key of the kind ") +
                                                 kindName(half.kind()) + " signs no image");
        }
    };
    auto signature = sign();
    if (!signature) {
        return signature;
    }
    const auto fits = half.verify(digest, *signature);
    if (!fits) {
        return tl::unexpected(fits.error());
    }
    if (!*fits) {
        return fail(ErrorCode::Refused, "the signature doesn't fit the key's public half");
    }
    return signature;
}

Result<SecretBytes> KeyPair::agree(const PublicKey &peer) const
{
    SecretBytes shared(kRawBytes);
    std::size_t size = shared.size();
    const KeyContext context(EVP_PKEY_CTX_new(m_key.get(), nullptr));
    const bool isAgreed = context && EVP_PKEY_derive_init(context.get()) == 1 &&
                          EVP_PKEY_derive_set_peer(context.get(), peer.handle()) == 1 &&
                          EVP_PKEY_derive(context.get(), shared.data(), &size) == 1 &&
                          size == shared.size();
    ERR_clear_error();
    if (!isAgreed) {
        return fail(ErrorCode::BadValue, "the two keys give no common secret");
    }
    return shared;
}

Result<SecretBytes> KeyPair::decrypt(ByteView text) const
{
    const KeyContext context(EVP_PKEY_CTX_new(m_key.get(), nullptr));
    SecretBytes room(static_cast<std::size_t>(EVP_PKEY_get_size(m_key.get())));
    std::size_t size = room.size();
    const bool isOpened =
        context && EVP_PKEY_get_base_id(m_key.get()) == EVP_PKEY_RSA &&
        EVP_PKEY_decrypt_init(context.get()) == 1 && useOaep(context.get()) &&
        EVP_PKEY_decrypt(context.get(), room.data(), &size, text.data(), text.size()) == 1;
    ERR_clear_error();
    if (!isOpened) {
        return fail(ErrorCode::BadValue, "the text isn't for this private key, or is damaged");
    }
    SecretBytes secret(size);
    std::copy_n(room.data(), size, secret.data());
    return secret;
}

}  // namespace crypto
