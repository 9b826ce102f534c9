#include "crypto/CryptoTestSupport.h"

#include <array>
#include <openssl/core_names.h>

namespace
{

class PrivatePart : public CryptoTest
{
protected:
    int reduce(EVP_PKEY *key)
    {
        EXPECT_EQ(service.SavePrvKey(Chars(bytesAt("key.pem")), key), 1);
        return service.GetPrvKeyBin(Chars(bytesAt("key.pem")), &read);
    }
    Crypto service;
    EVP_PKEY *read = nullptr;
};

TEST_F(PrivatePart, OfAP256KeyIsSeventyBytes)
{
    ASSERT_EQ(reduce(p256Key()), 1);
    ASSERT_EQ(service.prvKeyBinLen, 70u);
    BIGNUM *found = nullptr;
    ASSERT_EQ(EVP_PKEY_get_bn_param(p256Key(), OSSL_PKEY_PARAM_PRIV_KEY, &found), 1);
    const crypto::SecretNumber number(found);
    QByteArray scalar(32, '\0');
    BN_bn2binpad(found, reinterpret_cast<unsigned char *>(scalar.data()), 32);
    const QByteArray expected =
        QByteArray::fromHex("308143020100301306072a8648ce3d020106082a8648ce3d030107"
                            "042930270201010420") +
        scalar + QByteArray::fromHex("a144");
    EXPECT_EQ(QByteArray(reinterpret_cast<char *>(service.prvKeyBin), 70).toHex(),
              expected.toHex());
    EXPECT_EQ(messages(), QStringList());
    service.Buffer_Cleanup(service.prvKeyBin);
}

/// An Ed448 key: its private bytes stand where the parts of a P-256 key are looked for.
crypto::EvpKey strangeKey(unsigned char octetTag, unsigned char sequenceTag,
                          unsigned char publicTag)
{
    constexpr std::size_t kStart = 0x10;  // of the private bytes in the file
    std::array<unsigned char, 57> number = {};
    number[0x1B - kStart] = octetTag;
    number[0x1D - kStart] = sequenceTag;
    number[0x44 - kStart] = publicTag;
    return crypto::EvpKey(
        EVP_PKEY_new_raw_private_key(EVP_PKEY_ED448, nullptr, number.data(), number.size()));
}

TEST_F(PrivatePart, OtherKeysMissTheOffsets)
{
    const crypto::EvpKey bare(EVP_EC_gen("P-256"));
    EVP_PKEY_set_int_param(bare.get(), OSSL_PKEY_PARAM_EC_INCLUDE_PUBLIC, 0);
    const crypto::EvpKey noSequence = strangeKey(4, 0, 0xA1);
    const crypto::EvpKey noOctets = strangeKey(5, 0x30, 0xA1);
    const crypto::EvpKey shortForm = strangeKey(4, 0x30, 0xA1);
    for (const auto &[key, place] : {std::pair(bare.get(), "offset_PUB"),
                                     {noSequence.get(), "offset_SEQ"},
                                     {noOctets.get(), "offset_OCT_STR"},
                                     {shortForm.get(), "Start"}}) {
        EXPECT_EQ(reduce(key), 0);
        EXPECT_EQ(messages(),
                  QStringList(QString("5|Error: Error: %1 value Private Key \n").arg(place)));
        EVP_PKEY_free(std::exchange(read, nullptr));
    }
    EXPECT_EQ(service.prvKeyBin, nullptr);
    EXPECT_EQ(service.prvKeyBinLen, 0u);
}

TEST_F(PrivatePart, FilesWithoutAReadableKeyAreRefused)
{
    Chars file = bytesAt("key.pem");
    put("empty.pem", "");
    put("text.pem", "-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n");
    ASSERT_EQ(service.SaveEncPrvKey(file, p256Key(), Chars("x"), EVP_aes_128_cbc()), 1);
    for (const char *name : {"empty.pem", "text.pem", "key.pem"}) {
        EXPECT_EQ(service.GetPrvKeyBin(Chars(bytesAt(name)), &read), 0) << name;
        EXPECT_EQ(messages(), QStringList("5|Error: Extract Private Key Fails\n")) << name;
    }
}

}  // namespace
