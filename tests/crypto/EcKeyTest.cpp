#include "crypto/primitives/DeterministicSigner.h"
#include "crypto/primitives/Digests.h"
#include "crypto/primitives/KeyPair.h"
#include "crypto/primitives/PhraseCost.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <openssl/ec.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace
{

using crypto::ByteView;
using crypto::Curve;
using crypto::EcKey;
using crypto::KeyPair;

std::string hexOf(ByteView bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()))
        .toHex()
        .toStdString();
}

ByteView viewOf(const QByteArray &text)
{
    return {reinterpret_cast<const std::uint8_t *>(text.data()),
            static_cast<std::size_t>(text.size())};
}

/// A private key by its numbers (RFC 5915), with the public half left out or as given.
QByteArray pemOf(Curve curve, const char *scalar, const QByteArray &publicPoint = {})
{
    const QByteArray oid = QByteArray::fromHex(curve == Curve::P256 ? "06082a8648ce3d030107"
                                                                    : "06092b2403030208010108");
    const auto element = [](char tag, const QByteArray &content) {
        return QByteArray(1, tag) + static_cast<char>(content.size()) + content;
    };
    QByteArray content = element(2, QByteArray(1, 1)) + element(4, QByteArray::fromHex(scalar)) +
                         element('\xA0', oid);
    if (!publicPoint.isEmpty()) {
        content += element('\xA1', element(3, QByteArray("\0\x04", 2) + publicPoint));
    }
    return "-----BEGIN EC PRIVATE KEY-----\n" + element('\x30', content).toBase64() +
           "\n-----END EC PRIVATE KEY-----\n";
}

/// What OpenSSL itself writes of a key.
QByteArray written(const crypto::EvpKey &key, bool isPrivate, const char *phrase = nullptr)
{
    const crypto::Bio memory(BIO_new(BIO_s_mem()));
    const EVP_CIPHER *cipher = phrase != nullptr ? EVP_aes_128_cbc() : nullptr;
    if (isPrivate) {
        PEM_write_bio_PrivateKey(memory.get(), key.get(), cipher, nullptr, 0, nullptr,
                                 const_cast<char *>(phrase));
    } else {
        PEM_write_bio_PUBKEY(memory.get(), key.get());
    }
    char *text = nullptr;
    const long size = BIO_get_mem_data(memory.get(), &text);
    return {text, static_cast<int>(size)};
}

const char *const kRfcScalar = "c9afa9d845ba75166b5c215767b1d6934e50c3db36e89b127b8a622b120f6721";
const char *const kSmallScalar = "29afa9d845ba75166b5c215767b1d6934e50c3db36e89b127b8a622b120f6721";

crypto::Digest digestOf(const char *text)
{
    return *crypto::sha256(viewOf(QByteArray(text)));
}

// P-256: RFC 6979, A.2.5. The other curve: computed with plain integers, by another program.
TEST(DeterministicSigner, GivesTheSignaturesOfTheStandard)
{
    const struct {
        Curve curve;
        const char *scalar;
        const char *message;
        const char *signature;
    } cases[] = {
        {Curve::P256, kRfcScalar, "sample",
         "efd48b2aacb6a8fd1140dd9cd45e81d69d2c877b56aaf991c34d0ea84eaf3716"
         "f7cb1c942d657c41d436c7a1b6e29f65f3e900dbb9aff4064dc4ab2f843acda8"},
        {Curve::P256, kRfcScalar, "test",
         "f1abb023518351cd71d881567b1ea663ed3efcf6c5132b354f28d3b0b7d38367"
         "019f4113742a2b14bd25926b49c649155f267e60d3814b4c0cc84250e46f0083"},
        {Curve::BrainpoolP256t1, kSmallScalar, "sample",
         "7e2c4128059fd0e0c73531490da889fa9ce5aadaea72b50ddc8b3d74e7259088"
         "0e22b25cc38c5e9b99a7ecea3deee0b1069a5b4569dda8b9d4a9fc8e524146f6"},
        {Curve::BrainpoolP256t1, kSmallScalar, "test",
         "541f710df7bc8dbee854b40b39201641271528c217ed732a00afc42f85ebebaa"
         "3f5ad851bd113add89aba297b4006f875f877437d9a6f0daaec57f8c9157965d"},
    };
    for (const auto &tested : cases) {
        const auto key = EcKey::readPrivate(viewOf(pemOf(tested.curve, tested.scalar)), nullptr);
        ASSERT_TRUE(key) << key.error().text;
        EXPECT_EQ(key->curve(), tested.curve);
        const auto signature = crypto::signDeterministic(*key, digestOf(tested.message));
        ASSERT_TRUE(signature) << signature.error().text;
        EXPECT_EQ(hexOf(*signature), tested.signature);
        EXPECT_TRUE(*key->verify(digestOf(tested.message), *signature));
        EXPECT_FALSE(*key->verify(digestOf("other"), *signature));
        EXPECT_FALSE(*key->verify(digestOf(tested.message), ByteView(*signature).first(63)));
        std::vector<std::uint8_t> longer(signature->begin(), signature->end());
        longer.push_back(0);
        EXPECT_FALSE(*key->verify(digestOf(tested.message), longer));
        longer.assign(key->publicPoint().begin(), key->publicPoint().end());
        EXPECT_TRUE(EcKey::fromPoint(tested.curve, longer));
        longer.push_back(0);
        EXPECT_FALSE(EcKey::fromPoint(tested.curve, longer));
    }
}

// Such a file would else give a package that no device accepts.
TEST(DeterministicSigner, RefusesAKeyWithAPublicHalfOfAnother)
{
    const auto other = EcKey::readPrivate(viewOf(pemOf(Curve::P256, kSmallScalar)), nullptr);
    ASSERT_TRUE(other);
    const ByteView point = other->publicPoint();
    const QByteArray wrong(reinterpret_cast<const char *>(point.data()), 64);
    const auto key = EcKey::readPrivate(viewOf(pemOf(Curve::P256, kRfcScalar, wrong)), nullptr);
    ASSERT_TRUE(key);
    const auto signature = crypto::signDeterministic(*key, digestOf("sample"));
    ASSERT_FALSE(signature);
    EXPECT_EQ(signature.error().text, "the signature doesn't fit the key's public half");
}

TEST(EcKey, PublicDerIsUncompressedWhateverTheFileHolds)
{
    for (const char *curve : {"P-256", "brainpoolP256t1"}) {
        const crypto::EvpKey made(EVP_EC_gen(curve));
        const auto plain = EcKey::readPublic(viewOf(written(made, false)));
        ASSERT_TRUE(plain) << plain.error().text;
        unsigned char *encoded = nullptr;
        const int size = i2d_PUBKEY(made.get(), &encoded);
        const crypto::Buffer der(encoded);
        EXPECT_EQ(hexOf(plain->publicDer()),
                  hexOf(ByteView(der.get(), static_cast<std::size_t>(size))));
        EXPECT_EQ(hexOf(plain->publicPoint()), hexOf(ByteView(plain->publicDer()).last(64)));
        ASSERT_EQ(EVP_PKEY_set_utf8_string_param(made.get(), "point-format", "compressed"), 1);
        const auto compressed = EcKey::readPublic(viewOf(written(made, false)));
        ASSERT_TRUE(compressed) << compressed.error().text;
        EXPECT_EQ(compressed->publicDer(), plain->publicDer());
        EXPECT_EQ(*compressed->identifier(), *crypto::sha256(plain->publicDer()));
        const auto secret = EcKey::readPrivate(viewOf(written(made, true)), nullptr);
        ASSERT_TRUE(secret);
        EXPECT_EQ(secret->publicDer(), plain->publicDer());
    }
}

TEST(EcKey, SaysWhatStandsThereInstead)
{
    const crypto::EvpKey p256(EVP_EC_gen("P-256"));
    const crypto::EvpKey rsa(EVP_RSA_gen(1024));
    const crypto::EvpKey p384(EVP_EC_gen("P-384"));
    const QByteArray locked = written(p256, true, "secret");
    const struct {
        QByteArray pem;
        const char *phrase;
        const char *words;
    } cases[] = {
        {written(rsa, true), nullptr, "a key of the kind RSA"},
        {written(p384, true), nullptr, "the curve secp384r1"},
        {written(p256, false), nullptr, "a public key, no private one"},
        {locked, nullptr, "behind a pass phrase"},
        {locked, "wrong", "doesn't open the key"},
        {"no PEM", nullptr, "no private key"},
        {"", nullptr, "no private key"},
    };
    for (const auto &tested : cases) {
        const auto key = EcKey::readPrivate(viewOf(tested.pem), tested.phrase);
        ASSERT_FALSE(key) << tested.words;
        EXPECT_NE(key.error().text.find(tested.words), std::string::npos) << key.error().text;
    }
    EXPECT_TRUE(EcKey::readPrivate(viewOf(locked), "secret"));
    const QByteArray longest(1024, 'x');  // as much as the library has room for
    EXPECT_TRUE(crypto::KeyPair::readPrivate(viewOf(written(p256, true, longest.constData())),
                                             viewOf(longest)));
    EXPECT_FALSE(crypto::KeyPair::readPrivate(viewOf(locked), viewOf(longest + 'x')));
    EXPECT_FALSE(EcKey::readPublic(viewOf(written(p384, false))));
}

TEST(KeyPair, DoesOnlyWhatItsKindDoes)
{
    EXPECT_FALSE(KeyPair::make("ecdsa-p521"));
    const crypto::Digest digest{1};
    const std::uint8_t secret[] = {1, 2};
    for (const auto type : KeyPair::types()) {
        const auto pair = KeyPair::make(type).value();
        const auto half = pair.publicHalf();
        const bool isRsa = type.starts_with("rsa");
        const bool agrees = type == "x25519";
        EXPECT_EQ(half.encrypt(secret).has_value(), isRsa) << type;
        EXPECT_EQ(half.verify(digest, std::vector<std::uint8_t>(64)).value(), false) << type;
        EXPECT_EQ(half.raw().has_value(), agrees || type == "ecdsa-p256") << type;
        EXPECT_EQ(pair.rawPrivate().has_value(), !isRsa && type != "ecdsa-p384") << type;
        EXPECT_FALSE(agrees && pair.signDigest(digest)) << type;
        EXPECT_FALSE(pair.decrypt(std::vector<std::uint8_t>(256, 1))) << type;
        EXPECT_FALSE(isRsa && pair.agree(half)) << type;
    }
}

TEST(KeyPair, ASmallNumberOfAWiderCurveIsNoRawKey)
{
    const QByteArray der = QByteArray::fromHex("303e0201010430") + QByteArray(47, '\0') +
                           QByteArray::fromHex("01a00706052b81040022");
    const QByteArray pem =
        "-----BEGIN EC PRIVATE KEY-----\n" + der.toBase64() + "\n-----END EC PRIVATE KEY-----\n";
    const auto key = crypto::KeyPair::readPrivate(viewOf(pem));
    ASSERT_TRUE(key) << "P-384";
    EXPECT_FALSE(key->rawPrivate());
}

TEST(KeyPair, APhraseOfAnyLengthIsAWrongOneAtMost)
{
    const QByteArray locked = written(crypto::EvpKey(EVP_EC_gen("P-256")), true, "phrase");
    EXPECT_TRUE(crypto::KeyPair::readPrivate(viewOf(locked), viewOf("phrase")));
    for (const int size : {1, 1024, 1025, 100000}) {
        const QByteArray phrase(size, 'p');
        EXPECT_FALSE(crypto::KeyPair::readPrivate(viewOf(locked), viewOf(phrase))) << size;
    }
}

TEST(PhraseCost, AKeyThatWantsHoursOfDerivationIsRefusedBeforeTheFirstRound)
{
    struct Lock {
        const char *name;
        const char *body;
        bool isTaken;
    };
    constexpr Lock kLocks[] = {
        {"PBKDF2, 10,000,000 rounds",
         "MF8wSwYJKoZIhvcNAQUNMD4wHQYJKoZIhvcNAQUMMBAECAAAAAAAAAAAAgQAmJaAMB0GCWCGSAFlAwQBKgQQAAAA"
         "AAAAAAAAAAAAAAAAAAQQAAAAAAAAAAAAAAAAAAAAAA==",
         true},
        {"one more",
         "MF8wSwYJKoZIhvcNAQUNMD4wHQYJKoZIhvcNAQUMMBAECAAAAAAAAAAAAgQAmJaBMB0GCWCGSAFlAwQBKgQQAAAA"
         "AAAAAAAAAAAAAAAAAAQQAAAAAAAAAAAAAAAAAAAAAA==",
         false},
        {"2^31 - 1",
         "MF8wSwYJKoZIhvcNAQUNMD4wHQYJKoZIhvcNAQUMMBAECAAAAAAAAAAAAgR/////MB0GCWCGSAFlAwQBKgQQAAAA"
         "AAAAAAAAAAAAAAAAAAQQAAAAAAAAAAAAAAAAAAAAAA==",
         false},
        {"2^63",
         "MGQwUAYJKoZIhvcNAQUNMEMwIgYJKoZIhvcNAQUMMBUECAAAAAAAAAAAAgkAgAAAAAAAAAAwHQYJYIZIAWUDBAEq"
         "BBAAAAAAAAAAAAAAAAAAAAAABBAAAAAAAAAAAAAAAAAAAAAA",
         false},
        {"scrypt, 2^14 steps",
         "MGMwTwYJKoZIhvcNAQUNMEIwIQYJKwYBBAHaRwQLMBQECAAAAAAAAAAAAgJAAAIBAQIBATAdBglghkgBZQMEASoEE"
         "AAA"
         "AAAAAAAAAAAAAAAAAAAEEAAAAAAAAAAAAAAAAAAAAAA=",
         true},
        {"scrypt, blocks of no bytes",
         "MGMwTwYJKoZIhvcNAQUNMEIwIQYJKwYBBAHaRwQLMBQECAAAAAAAAAAAAgJAAAIBAAIBATAdBglghkgBZQMEASoEE"
         "AAA"
         "AAAAAAAAAAAAAAAAAAAEEAAAAAAAAAAAAAAAAAAAAAA=",
         true},
        {"scrypt, 2^14 steps 2^16 times",
         "MGUwUQYJKoZIhvcNAQUNMEQwIwYJKwYBBAHaRwQLMBYECAAAAAAAAAAAAgJAAAIBAQIDAQAAMB0GCWCGSAFlAwQB"
         "KgQQAAAAAAAAAAAAAAAAAAAAAAQQAAAAAAAAAAAAAAAAAAAAAA==",
         false},
        {"PKCS#12, 2^31 - 1",
         "MDIwHgYKKoZIhvcNAQwBAzAQBAgAAAAAAAAAAAIEf////wQQAAAAAAAAAAAAAAAAAAAAAA==", false}};
    for (const Lock &lock : kLocks) {
        SCOPED_TRACE(lock.name);
        const QByteArray pem =
            QByteArray("-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"
                       "-----BEGIN ENCRYPTED PRIVATE KEY-----\n") +
            lock.body + "\n-----END ENCRYPTED PRIVATE KEY-----\n";
        EXPECT_EQ(crypto::checkPhraseCost(viewOf(pem)).has_value(), lock.isTaken);
        if (!lock.isTaken) {
            const auto pair = crypto::KeyPair::readPrivate(viewOf(pem), viewOf("phrase"));
            ASSERT_FALSE(pair);
            EXPECT_EQ(pair.error().code, files::ErrorCode::TooLarge);
            const auto key = EcKey::readPrivate(viewOf(pem), "phrase");
            ASSERT_FALSE(key);
            EXPECT_EQ(key.error().code, files::ErrorCode::TooLarge);
        }
    }
}

}  // namespace
