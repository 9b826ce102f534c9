#include "crypto/CryptoTestSupport.h"

#include <QRegularExpression>

#include <cstring>

namespace
{

class KeyFiles : public CryptoTest
{
protected:
    Chars path(const QString &name) const { return bytesAt(name); }
    Chars secret = Chars("pass word");
    Crypto service;
};

TEST_F(KeyFiles, EncryptedKeysComeBackWithTheirPasswordOnly)
{
    for (const EVP_CIPHER *cipher : {EVP_aes_128_cbc(), EVP_aes_256_cbc()}) {
        // The second round replaces the locked file of the first one.
        ASSERT_EQ(service.SaveEncPrvKey(path("key.pem"), rsaKey(), secret, cipher), 1);
        EXPECT_EQ(mode("key.pem"), 0400);
        EXPECT_TRUE(contents("key.pem").startsWith("-----BEGIN ENCRYPTED PRIVATE KEY-----\n"));
        EVP_PKEY *key = nullptr;
        const std::string printed = printedBy(
            [&] { EXPECT_EQ(service.ReadEncPrvKey(path("key.pem"), &key, secret, nullptr), 1); });
        EXPECT_EQ(printed.substr(0, 6), "p = 0x");
        EXPECT_EQ(EVP_PKEY_eq(key, rsaKey()), 1);
        EVP_PKEY_free(key);
    }
    EXPECT_EQ(entries(), QStringList("key.pem"));
    EXPECT_EQ(messages(), QStringList());
}

TEST_F(KeyFiles, PlainKeysAreTheOwnersAloneAndPublicOnesEverybodys)
{
    const mode_t before = ::umask(0);
    put("prv.pem", "old", 0666);
    EXPECT_EQ(service.SavePrvKey(path("prv.pem"), p256Key()), 1);
    EXPECT_EQ(service.SavePubKey(path("pub.pem"), p256Key()), 1);
    EXPECT_EQ(service.SavePubKey(path("pub.pem"), rsaKey()), 1);
    ::umask(before);
    EXPECT_EQ(mode("prv.pem"), 0600);
    EXPECT_EQ(mode("pub.pem"), 0444);
    EVP_PKEY *prv = nullptr;
    EVP_PKEY *pub = nullptr;
    ERR_raise(ERR_LIB_EVP, ERR_R_INTERNAL_ERROR);  // a stranger's failure must not count
    EXPECT_EQ(service.ReadPrvKey(path("prv.pem"), &prv, nullptr), 1);
    EXPECT_EQ(service.ReadPubKey(path("pub.pem"), &pub), 1);
    EXPECT_EQ(EVP_PKEY_eq(prv, p256Key()), 1);
    EXPECT_EQ(EVP_PKEY_eq(pub, rsaKey()), 1);
    EVP_PKEY_free(prv);
    EVP_PKEY_free(pub);
}

TEST_F(KeyFiles, DerIsTheSameFromKeyAndFile)
{
    ASSERT_EQ(service.SavePubKey(path("pub.pem"), p256Key()), 1);
    unsigned char *fromFile = nullptr;
    unsigned char *fromKey = nullptr;
    unsigned long fileLen = 0;
    unsigned long keyLen = 0;
    EXPECT_EQ(service.GetPubKeyDER(path("pub.pem"), &fromFile, &fileLen), 1);
    EXPECT_EQ(service.GetPubKeyDER(p256Key(), &fromKey, &keyLen), 1);
    ASSERT_EQ(fileLen, 91u);
    ASSERT_EQ(keyLen, 91u);
    EXPECT_EQ(std::memcmp(fromFile, fromKey, keyLen), 0);
    EXPECT_EQ(service.Buffer_Cleanup(fromFile), 1);
    EXPECT_EQ(service.Buffer_Cleanup(fromKey), 1);
    EXPECT_EQ(service.Buffer_Cleanup(nullptr), 0);
}

TEST_F(KeyFiles, APublicFileWithoutAKeyIsReadInSilence)
{
    put("text.pem", "no key here\n");
    EVP_PKEY *key = p256Key();
    EXPECT_EQ(service.ReadPubKey(path("text.pem"), &key), 1);
    EXPECT_EQ(key, p256Key());
    EXPECT_EQ(messages(), QStringList());
    unsigned char *der = nullptr;
    unsigned long size = 7;
    EXPECT_EQ(service.GetPubKeyDER(path("text.pem"), &der, &size), -1);
    EXPECT_EQ(messages(), QStringList("5|Error: Error: extracting public key fails\n"));
}

TEST_F(KeyFiles, AnEncryptedFileIsNeverAskedAbout)
{
    ASSERT_EQ(service.SaveEncPrvKey(path("key.pem"), rsaKey(), secret, EVP_aes_256_cbc()), 1);
    const Typing typing("pass word\npass word\n");
    ASSERT_TRUE(typing.done());
    EVP_PKEY *key = nullptr;
    const std::string printed = printedBy([&] {
        EXPECT_EQ(service.ReadPrvKey(path("key.pem"), &key, nullptr), -1);
        EXPECT_EQ(service.ReadEncPrvKey(path("key.pem"), &key, nullptr, nullptr), -1);
        EXPECT_EQ(service.ReadEncPrvKey(path("key.pem"), &key, Chars("wrong"), nullptr), -1);
    });
    EXPECT_EQ(printed, "");
    EXPECT_EQ(key, nullptr);
    const QString encrypted = "5|Error: Error: reading encrypted private key file fails\n";
    EXPECT_EQ(messages(),
              (QStringList{"5|Error: Error: reading Private key fails\n", encrypted, encrypted}));
}

struct Refusal {
    const char *name;
    std::function<int(Crypto &, unsigned char *)> operation;
    int notOpened;
    QStringList openTexts;  ///< all at level 5
    int notWritten = 1;     ///< 1: the operation reads
    const char *writeText = "";
};

std::vector<Refusal> refusals()
{
    static unsigned char password[] = "secret";
    static EVP_PKEY *key = nullptr;
    static unsigned char *der = nullptr;
    static unsigned long size = 0;
    const QString reading = "Error: reading device key file fails\n";
    return {
        {"SaveEncPrvKey",
         [](Crypto &c, unsigned char *p) {
             return c.SaveEncPrvKey(p, rsaKey(), password, EVP_aes_128_cbc());
         },
         -1,
         {"Error: creating Key File fails\n"},
         -1,
         "Error: writing encrypted private Key fails\n"},
        {"SavePrvKey",
         [](Crypto &c, unsigned char *p) { return c.SavePrvKey(p, rsaKey()); },
         -1,
         {"Error: creating Key File fails\n"},
         -1,
         "Error: writing Key fails\n"},
        {"SavePubKey",
         [](Crypto &c, unsigned char *p) { return c.SavePubKey(p, rsaKey()); },
         -1,
         {"Error: creating key file fails\n"},
         0,
         "Error: writing key fails\n"},
        {"ReadPubKey",
         [](Crypto &c, unsigned char *p) { return c.ReadPubKey(p, &key); },
         -1,
         {reading}},
        {"ReadPrvKey",
         [](Crypto &c, unsigned char *p) { return c.ReadPrvKey(p, &key, nullptr); },
         -1,
         {reading}},
        {"ReadEncPrvKey",
         [](Crypto &c, unsigned char *p) { return c.ReadEncPrvKey(p, &key, password, nullptr); },
         -1,
         {"Error: reading device key file fails \n"}},
        {"GetPrvKeyBin",
         [](Crypto &c, unsigned char *p) { return c.GetPrvKeyBin(p, &key); },
         0,
         {reading}},
        {"GetPubKeyDER",
         [](Crypto &c, unsigned char *p) { return c.GetPubKeyDER(p, &der, &size); },
         -1,
         {reading, "Error: reading public key fails\n"}},
    };
}

TEST_F(KeyFiles, WhatCannotBeOpenedOrWrittenIsRefusedInItsOwnWords)
{
    for (const Refusal &refusal : refusals()) {
        EXPECT_EQ(refusal.operation(service, path("missing/key.pem")), refusal.notOpened)
            << refusal.name;
        EXPECT_EQ(
            messages(),
            QStringList(refusal.openTexts).replaceInStrings(QRegularExpression("^"), "5|Error: "))
            << refusal.name;
        if (refusal.notWritten == 1) {
            continue;
        }
        put("key.pem", "old", 0640);
        {
            const FullDisk full(64);
            EXPECT_EQ(refusal.operation(service, path("key.pem")), refusal.notWritten);
        }
        EXPECT_EQ(messages(), QStringList(QString("5|Error: ") + refusal.writeText));
        EXPECT_EQ(contents("key.pem"), "old") << refusal.name;
        EXPECT_EQ(entries(), QStringList("key.pem"));
        // The public key's writer locks what is there, whatever came of the write.
        EXPECT_EQ(mode("key.pem"), refusal.notWritten == 0 ? 0444 : 0640) << refusal.name;
    }
}

/// Has a raw form of its keys: always "abc".
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class RawKeys : public Crypto
{
public:
    int GetPubKeyBin(evp_pkey_st *, unsigned char **out, unsigned long *outLen) override
    {
        *out = static_cast<unsigned char *>(OPENSSL_memdup("abc", 3));
        *outLen = 3;
        return 1;
    }
};
#pragma GCC diagnostic pop

TEST_F(KeyFiles, HashFilesHoldTheDigestOfTheRawKeyAndAreLocked)
{
    RawKeys raw;
    for (int round = 0; round < 2; ++round) {  // the second one replaces a locked file
        ASSERT_EQ(raw.SaveHashPubKey(rsaKey(), path("hash.bin")), 1);
        EXPECT_EQ(contents("hash.bin").toHex(),
                  "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        EXPECT_EQ(mode("hash.bin"), 0444);
    }
    EXPECT_EQ(messages(), QStringList());
    EXPECT_EQ(raw.SaveHashPubKey(rsaKey(), path("missing/hash.bin")), -1);
    EXPECT_EQ(messages(), QStringList("5|Error: Error: reading Device key file fails\n"));
    // No file can have the second name, which shows only when the file is put in its place.
    for (const QString &name : {QString("hash.bin"), QString(256, 'n')}) {
        const FullDisk full(name == "hash.bin" ? 16 : 64);
        EXPECT_EQ(raw.SaveHashPubKey(rsaKey(), path(name)), -1);
        EXPECT_EQ(messages(), QStringList("5|Error: Error: writing PubKey hash fails\n"));
    }
    EXPECT_EQ(contents("hash.bin").size(), 32);
    EXPECT_EQ(entries(), QStringList("hash.bin"));
}

TEST_F(KeyFiles, OnlyWritersThatLockReplaceALockedFile)
{
    put("key.pem", "locked", 0400);
    const PlainUser user(bytesAt(""));
    ASSERT_TRUE(user.done());
    EXPECT_EQ(service.SavePrvKey(path("key.pem"), rsaKey()), -1);
    EXPECT_EQ(messages(), QStringList("5|Error: Error: creating Key File fails\n"));
    EXPECT_EQ(mode("key.pem"), 0400);
    EXPECT_EQ(service.SaveEncPrvKey(path("key.pem"), rsaKey(), secret, EVP_aes_128_cbc()), 1);
    EXPECT_EQ(service.SaveEncPrvKey(path("key.pem"), p256Key(), secret, EVP_aes_128_cbc()), 1);
    EXPECT_EQ(mode("key.pem"), 0400);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(service.SavePubKey(path("pub.pem"), p256Key()), 1) << i;
        EXPECT_EQ(RawKeys().SaveHashPubKey(rsaKey(), path("hash.bin")), 1) << i;
    }
    EXPECT_EQ(mode("pub.pem"), 0444);
}

TEST_F(KeyFiles, NothingIsWrittenInClearForWantOfACipherOrPassword)
{
    EXPECT_EQ(service.SaveEncPrvKey(path("a"), rsaKey(), secret, nullptr), -1);
    EXPECT_EQ(service.SaveEncPrvKey(path("b"), rsaKey(), nullptr, EVP_aes_128_cbc()), -1);
    EXPECT_EQ(entries(), QStringList());
    EXPECT_EQ(messages().count("5|Error: Error: writing encrypted private Key fails\n"), 2);
}

}  // namespace
