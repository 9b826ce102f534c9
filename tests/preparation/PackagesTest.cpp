#include "crypto/primitives/DeterministicSigner.h"
#include "files/FileManager.h"
#include "preparation/KnownAnswers.h"
#include "preparation/PackageInputs.h"
#include "preparation/Preparation.h"
#include "preparation/sfu/SfuSealer.h"
#include "preparation/sign/SignVerifier.h"
#include "preparation/smi/SmiSealer.h"
#include "preparation/ssp/SspSealer.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <functional>

namespace
{

using preparation::ByteView;
using preparation::Verdict;

std::vector<std::pair<int, std::wstring>> messages;

void record(int level, const wchar_t *text)
{
    messages.emplace_back(level, text);
}

QByteArray asArray(const Bytes &bytes)
{
    return {reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size())};
}

const QByteArray kKey = asArray(ramp(0x10, 1, 16));
const QByteArray kNonce = asArray(ramp(0xA0, 3, 12));
const QByteArray kSecurityVersion = asArray(ramp(7, 5, 16));

class Packages : public ::testing::Test
{
protected:
    Packages()
    {
        messages.clear();
        preparation.setDisplayCallback(&record);
    }

    /// Asks for the section ".module" of an ELF file.
    QList<QByteArray> smi(const ModuleElf &plan, bool hash = false, const QByteArray &key = kKey)
    {
        elfPath = folder.file("a.elf", elfOf(plan));
        FileType *opened = nullptr;
        EXPECT_TRUE(FileManager().Open(elfPath.toStdWString(), &opened, 0xFF, 0, 0));
        const files::RecordOwner<FileELF> elf(static_cast<FileELF *>(opened));
        Bytes section = std::find_if(plan.sections.begin(), plan.sections.end(), [](const auto &s) {
                            return s.name == ".module";
                        })->bytes;
        return preparation.SMIPreparation(elfPath.toStdString(), elf.get(), section.data(), hash,
                                          static_cast<unsigned>(section.size()), ".module", key,
                                          kNonce, kSecurityVersion);
    }

    QByteArray sfu(Bytes firmware, std::uint32_t address, unsigned short version = 1)
    {
        FileData file;
        file.segments = {{address, static_cast<std::uint32_t>(firmware.size()), firmware.data()}};
        file.segmentCount = 1;
        return preparation.SFUPreparation(&file, kKey, kNonce, version);
    }

    QByteArray ssp(const QByteArray &payload, const QString &oem)
    {
        QByteArray path = QFile::encodeName(oem);
        return preparation.SSPPayloadPreparation(payload, kKey, asArray(ramp(0xA0, 3, 16)),
                                                 reinterpret_cast<unsigned char *>(path.data()),
                                                 static_cast<unsigned>(payload.size()));
    }

    /// Signs the first bytes of `whole`; the result is the file "signed" in the folder.
    bool sign(const std::string &pem, const Bytes &whole, std::size_t signedSize,
              char *phrase = nullptr, unsigned version = 9)
    {
        Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(signedSize));
        FileData image;
        image.segments = {{0, static_cast<std::uint32_t>(cut.size()), cut.data()}};
        image.segmentCount = 1;
        FileData *imageAddress = &image;
        SignedImage out;
        SignedImage *outAddress = &out;
        out.setSigImgVer(version);
        out.setSigImgFooter();
        out.setSigImgBin(&imageAddress);
        QByteArray path = QFile::encodeName(folder.file("key.pem", pem));
        return preparation.signECDSA(reinterpret_cast<unsigned char *>(path.data()), &outAddress,
                                     true, phrase) &&
               out.createSignedImage(folder.path("signed"), asArray(whole));
    }

    std::string onlyError()
    {
        const bool isOne = messages.size() == 1 && messages.front().first == 5;
        return isOne ? QString::fromStdWString(messages.front().second).toStdString()
                     : std::to_string(messages.size()) + " messages";
    }

    ScratchFolder folder;
    Preparation preparation;
    QString elfPath;
};

ModuleElf usualModule()
{
    return {0x08004000,
            {{".first", ramp(1, 3, 32)}, {".module", ramp(0x40, 9, 70)}, {".last", Bytes(90, 5)}}};
}

std::string hex(const QByteArray &bytes)
{
    return bytes.toHex().toStdString();
}

TEST_F(Packages, AreThoseOfTheIndependentWriter)
{
    EXPECT_EQ(hex(smi(usualModule(), true).value(0)), kKnownSmi);
    EXPECT_EQ(hex(QCryptographicHash::hash(sfu(ramp(3, 11, 4100), 0x08001234, 200),
                                           QCryptographicHash::Sha256)),
              kKnownSfu);
    EXPECT_EQ(hex(ssp(asArray(ramp(1, 7, 152)), folder.file("hash.bin", ramp(0x80, 3, 32)))),
              kKnownSsp);
    const struct {
        bool isBrainpool;
        std::size_t signedSize;
        const char *expected;
    } signedFiles[] = {{false, 40, kKnownSignedP256}, {true, 60, kKnownSignedBrainpool}};
    for (const auto &[isBrainpool, size, expected] : signedFiles) {
        EXPECT_TRUE(sign(privatePem(ramp(0x21, 3, 32), isBrainpool), ramp(5, 7, 60), size));
        EXPECT_EQ(hex(QByteArray::fromStdString(ScratchFolder::contents(folder.path("signed")))),
                  expected);
    }
    EXPECT_TRUE(messages.empty());
}

/// Flips every bit in turn. @return how many of the files were still called authentic
int authenticAfterFlip(Bytes file, const std::function<bool(const Bytes &)> &isAuthentic)
{
    EXPECT_TRUE(isAuthentic(file));
    int wrong = 0;
    for (std::size_t bit = 0; bit < file.size() * 8; ++bit) {
        file[bit / 8] ^= static_cast<std::uint8_t>(1U << bit % 8);
        wrong += isAuthentic(file) ? 1 : 0;
        file[bit / 8] ^= static_cast<std::uint8_t>(1U << bit % 8);
    }
    return wrong;
}

TEST_F(Packages, AreNeverAuthenticAfterOneFlippedBit)
{
    const Bytes key = bytesOf(kKey);
    for (const bool hash : {false, true}) {
        const Bytes file = bytesOf(smi(usualModule(), hash).value(0));
        EXPECT_EQ(authenticAfterFlip(file,
                                     [&](const Bytes &bytes) {
                                         const auto opened =
                                             preparation::openSmi(bytes, ByteView(key));
                                         return opened && opened->verdict == Verdict::Authentic &&
                                                opened->plain.size() == 70;
                                     }),
                  0);
    }
    EXPECT_EQ(authenticAfterFlip(bytesOf(sfu(ramp(3, 11, 4100), 0)),
                                 [&](const Bytes &bytes) {
                                     const ByteView view(bytes);
                                     const auto opened = preparation::openSfu(
                                         view.first(64), view.subspan(64), ByteView(key));
                                     return opened && opened->verdict == Verdict::Authentic;
                                 }),
              0);
    EXPECT_EQ(authenticAfterFlip(
                  bytesOf(ssp(QByteArray(152, 'x'), folder.file("hash.bin", ramp(0x80, 3, 32)))),
                  [&](const Bytes &bytes) {
                      const auto opened = preparation::openSsp(bytes, ByteView(key));
                      return opened && opened->verdict == Verdict::Authentic;
                  }),
              0);
    const std::string pem = privatePem(ramp(0x21, 3, 32), false);
    const Bytes pemBytes(pem.begin(), pem.end());
    const auto ecKey = crypto::EcKey::readPrivate(pemBytes, nullptr);
    ASSERT_TRUE(ecKey && sign(pem, ramp(5, 7, 60), 60));
    const std::string contents = ScratchFolder::contents(folder.path("signed"));
    EXPECT_EQ(authenticAfterFlip({contents.begin(), contents.end()},
                                 [&](const Bytes &bytes) {
                                     const auto opened = preparation::openSigned(bytes, &*ecKey);
                                     return opened &&
                                            opened->verdict == preparation::SignVerdict::Authentic;
                                 }),
              0);
}

/// @return how many results of sealers that go wrong were given out
template <typename Request, typename Build>
int wrongOnesGivenOut(const Request &asked, const Build &build,
                      std::initializer_list<std::function<void(Request &)>> mistakes)
{
    EXPECT_TRUE(build(asked, {})) << "the request is good";
    int count = 0;
    for (const auto &mistake : mistakes) {
        const auto sealOther = [&](Request other) {
            mistake(other);
            return build(other, {});
        };
        count += build(asked, sealOther) ? 1 : 0;
    }
    const auto sealDamaged = [&](const Request &request) {
        auto made = build(request, {});
        made->data()[made->size() - 1] ^= 1;
        return made;
    };
    return count + (build(asked, sealDamaged) ? 1 : 0);
}

TEST_F(Packages, WhatDiffersFromItsInputsIsDropped)
{
    using namespace preparation;
    const Bytes key = bytesOf(kKey);
    const Bytes nonce = bytesOf(kNonce);
    const Bytes longNonce = ramp(0xA0, 3, 16);
    const Bytes asked = ramp(1, 7, 152);
    const Bytes other = ramp(1, 9, 152);
    const Bytes version = bytesOf(kSecurityVersion);
    EXPECT_EQ(wrongOnesGivenOut<SmiRequest>(
                  {asked, 0x08004000, true, key, nonce, version},
                  [](const auto &request, const SmiSeal &seal) { return buildSmi(request, seal); },
                  {[&](SmiRequest &request) { request.section = other; },
                   [](SmiRequest &request) { request.loadAddress += 4; },
                   [](SmiRequest &request) { request.hash = false; },
                   [&](SmiRequest &request) { request.securityVersion = longNonce; }}),
              0);
    EXPECT_EQ(wrongOnesGivenOut<SfuRequest>(
                  {asked, 0x08004000, 3, key, nonce},
                  [](const auto &request, const SfuSeal &seal) { return buildSfu(request, seal); },
                  {[&](SfuRequest &request) { request.firmware = other; },
                   [](SfuRequest &request) { request.loadAddress += 4; },
                   [](SfuRequest &request) { request.imageVersion = 4; }}),
              0);
    EXPECT_EQ(wrongOnesGivenOut<SspRequest>(
                  {asked, key, longNonce, {kOemTableHash, {1}}},
                  [](const auto &request, const SspSeal &seal) { return buildSsp(request, seal); },
                  {[&](SspRequest &request) { request.payload = other; },
                   [](SspRequest &request) { request.oem.digest[31] = 1; },
                   [](SspRequest &request) { request.oem.kind = kOemPublicKey; }}),
              0);
}

TEST_F(Packages, DamageIsToldFromAnotherKey)
{
    const Bytes other(16, 0x77);
    const Bytes key = bytesOf(kKey);
    Bytes file = bytesOf(smi(usualModule(), true).value(0));
    EXPECT_EQ(preparation::openSmi(file, ByteView(other))->verdict, Verdict::WrongKeyOrDamaged);
    file[100] ^= 1;
    EXPECT_EQ(preparation::openSmi(file, std::nullopt)->verdict, Verdict::Damaged);

    Bytes update = bytesOf(sfu(ramp(1, 1, 3 * 4096), 0x08000000));
    const auto open = [&](const Bytes &bytes) {
        return preparation::openSfu(ByteView(bytes).first(64), ByteView(bytes).subspan(64),
                                    ByteView(key));
    };
    Bytes otherHead = update;
    otherHead[16] ^= 1;  // the header's size
    EXPECT_EQ(open(otherHead).error().code, files::ErrorCode::BadValue);
    // Two pieces change places: each is whole, but in another's stead.
    std::swap_ranges(update.begin() + 64, update.begin() + 64 + 4112, update.begin() + 64 + 4112);
    EXPECT_EQ(open(update)->verdict, Verdict::Damaged);
    EXPECT_EQ(open(update)->firstBadPiece, 1U);
    update.resize(update.size() - 4112);
    EXPECT_EQ(open(update).error().code, files::ErrorCode::WrongSize);

    Bytes payload = bytesOf(ssp(QByteArray(152, 'x'), folder.file("hash.bin", Bytes(32, 1))));
    for (const std::uint8_t version : Bytes{0, 2}) {
        payload[8] = version;
        const auto opened = preparation::openSsp(payload, std::nullopt);
        ASSERT_FALSE(opened) << unsigned{version};
        EXPECT_EQ(opened.error().code, files::ErrorCode::BadValue);
    }
}

TEST_F(Packages, ClearFieldsOfAProvisioningImageAreJudged)
{
    const Bytes image = bytesOf(ssp(asArray(ramp(1, 7, 152)), folder.file("h", Bytes(32, 1))));
    ASSERT_TRUE(preparation::openSsp(image, std::nullopt));
    const struct {
        std::size_t at;
        std::uint8_t value;
        const char *words;
    } cases[] = {{0, 'x', "SSPIMAGE"},
                 {8, 2, "format version is 2"},
                 {10, 3, "key kind is 3"},
                 {12, 153, "payload size is 153"}};
    for (const auto &[at, value, words] : cases) {
        Bytes forged = image;
        forged[at] = value;
        const auto opened = preparation::openSsp(forged, std::nullopt);
        ASSERT_FALSE(opened) << words;
        EXPECT_NE(opened.error().text.find(words), std::string::npos) << opened.error().text;
    }
    EXPECT_FALSE(preparation::openSsp(image + Bytes{0}, std::nullopt));
}

TEST_F(Packages, ASignatureUnderAnotherCurvesNameIsDamaged)
{
    const std::string pem = privatePem(ramp(0x21, 3, 32), false);
    const auto key = crypto::EcKey::readPrivate(Bytes(pem.begin(), pem.end()), nullptr);
    ASSERT_TRUE(key);
    const Bytes image = {1, 2, 3};
    for (const auto &[curve, verdict] :
         {std::pair(crypto::Curve::P256, preparation::SignVerdict::Authentic),
          {crypto::Curve::BrainpoolP256t1, preparation::SignVerdict::Damaged}}) {
        preparation::SignTrailer trailer;
        trailer.signedSize = trailer.fileSize = 3;
        trailer.curve = static_cast<std::uint8_t>(curve);
        trailer.keyIdentifier = *key->identifier();
        const auto digest = preparation::signDigest(image, encodeSignTrailer(trailer));
        trailer.signature = *crypto::signDeterministic(*key, *digest);
        const auto encoded = encodeSignTrailer(trailer);
        Bytes file = image + Bytes(encoded.begin(), encoded.end());
        EXPECT_EQ(preparation::openSigned(file, &*key)->verdict, verdict);
        file[3 + 22] = 1;  // reserved
        EXPECT_FALSE(preparation::openSigned(file, nullptr));
    }
}

TEST_F(Packages, RefusalsNameTheInputAndGiveNothing)
{
    ModuleElf top = usualModule();
    top.address = 0xFFFFFFFF - 100;
    ModuleElf hollow = usualModule();
    hollow.sections[1].bytes.clear();
    const QString shortHash = folder.file("short.bin", Bytes(31, 1));
    const QString noKey = folder.file("no.pem", Bytes(178, 'x'));
    const std::string pem = privatePem(ramp(0x21, 3, 32), false);
    char phrase[] = "wrong";
    const std::string locked =
        "-----BEGIN EC PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\nDEK-Info: AES-128-CBC,"
        "00112233445566778899AABBCCDDEEFF\n\nAAAAAAAAAAAAAAAAAAAAAA==\n"
        "-----END EC PRIVATE KEY-----\n";
    const struct {
        std::function<bool()> builds;
        const char *error;
    } cases[] = {
        {[&] { return !smi(usualModule(), false, kKey.left(15)).isEmpty(); },
         "Error: The encryption key has 15 bytes, it must have 16"},
        {[&] { return !smi(hollow).isEmpty(); }, "Error: The section has no bytes"},
        {[&] { return !smi(top).isEmpty(); },
         "Error: The section ends above the address 0xFFFFFFFF"},
        {[&] { return !sfu({}, 0).isEmpty(); }, "Error: The firmware has no bytes"},
        {[&] {
             return !sfu({1, 2}, 0xFFFFFFFF).isEmpty();
         },
         "Error: The firmware ends above the address 0xFFFFFFFF"},
        {[&] { return !sfu({1}, 0, 256).isEmpty(); },
         "Error: The image version is 256, it must be between 0 and 255"},
        {[&] {
             FileData two;
             Bytes byte = {1};
             two.segments = {{0, 1, byte.data()}, {9, 1, byte.data()}};
             two.segmentCount = 2;
             return !preparation.SFUPreparation(&two, kKey, kNonce, 1).isEmpty();
         },
         "Error: The firmware has 2 segments, it must have one"},
        {[&] { return preparation.signECDSA(nullptr, nullptr, true, nullptr); },
         "Error: There is no image to sign, or not for a raw signature"},
        {[&] { return !ssp(QByteArray(151, 'x'), shortHash).isEmpty(); },
         "Error: The OEM key file has 31 bytes, a public key has 178 and a root key table hash 32"},
        {[&] { return !ssp(QByteArray(152, 'x'), noKey).isEmpty(); },
         "Error: The OEM key file can't be used: it holds no public key in PEM"},
        {[&] { return !ssp(QByteArray(151, 'x'), folder.file("h", Bytes(32, 1))).isEmpty(); },
         "Error: The payload has 151 bytes, it must have 152"},
        {[&] { return sign("nothing", {1}, 1); },
         "Error: The EC private key file can't be used: it holds no private key in PEM"},
        {[&] { return sign(locked, {1}, 1); },
         "Error: The EC private key file can't be used: the key is behind a pass phrase; a key "
         "without one is needed"},
        {[&] { return sign(locked, {1}, 1, phrase); },
         "Error: The EC private key file can't be used: the pass phrase doesn't open the key"},
        {[&] { return sign(pem, {1}, 1, nullptr, 256); },
         "Error: The image version is 256, it must be between 0 and 255"},
    };
    for (const auto &[builds, error] : cases) {
        messages.clear();
        EXPECT_FALSE(builds()) << error;
        EXPECT_EQ(onlyError(), error);
    }
    EXPECT_EQ(ScratchFolder::contents(folder.path("signed")), "(none)");
    messages.clear();
    // The largest that fits: the end is 2^32 itself.
    EXPECT_FALSE(sfu({1, 2}, 0xFFFFFFFE, 255).isEmpty());
    EXPECT_TRUE(sign(pem, {1}, 1, nullptr, 255));
}

TEST_F(Packages, SignedImageIsOneWithTheFileOrNothing)
{
    const QString old = folder.file("signed", std::string_view("old"));
    Bytes cut = {9, 9};
    FileData image;
    image.segments = {{0, 2, cut.data()}};
    image.segmentCount = 1;
    FileData *address = &image;
    SignedImage out;
    SignedImage *outAddress = &out;
    out.setSigImgFooter();
    out.setSigImgBin(&address);
    QByteArray key = QFile::encodeName(folder.file("key.pem", privatePem(ramp(0x21, 3, 32), true)));
    ASSERT_TRUE(preparation.signECDSA(reinterpret_cast<unsigned char *>(key.data()), &outAddress,
                                      true, nullptr));
    EXPECT_FALSE(out.createSignedImage(old, asArray({1, 2, 3})));
    EXPECT_EQ(onlyError(), "Error: The file's bytes don't begin with the image to sign");
    EXPECT_EQ(ScratchFolder::contents(old), "old");
    messages.clear();
    EXPECT_FALSE(out.createSignedImage(old, asArray({9, 9, 3})));  // the key is gone
    EXPECT_EQ(ScratchFolder::contents(old), "old");
}

TEST_F(Packages, PlaceAmongFlashWordsIsToldAnewByEachCall)
{
    const auto flags = [this](std::uint32_t address, std::size_t size, std::size_t gap) {
        ModuleElf plan{address, {{".module", Bytes(size, 1)}}};
        if (gap != 0) {
            plan.sections.push_back({"", Bytes(gap - 1)});  // nothing lies in a section of no bytes
        }
        plan.sections.push_back({".next", {1}});
        EXPECT_EQ(smi(plan).size(), 1);
        return std::string(preparation.misalignedStart ? "s" : "") +
               (preparation.singleWord ? "1" : "") + (preparation.misalignedEnd ? "e" : "") +
               (preparation.nextInLastWord ? "n" : "");
    };
    EXPECT_EQ(flags(0x08000000, 64, 0), "");
    EXPECT_EQ(flags(0x08000001, 64, 0), "sen");
    EXPECT_EQ(flags(0x08000000, 32, 0), "1");
    EXPECT_EQ(flags(0x08000010, 16, 0), "s1");
    EXPECT_EQ(flags(0x08000000, 33, 0), "en");
    EXPECT_EQ(preparation.smiAddress, 0x08000000U);
    EXPECT_TRUE(smi(usualModule(), false, {}).isEmpty());
    EXPECT_FALSE(preparation.misalignedEnd || preparation.nextInLastWord);
    EXPECT_TRUE(preparation.clearElf.isEmpty());
    EXPECT_EQ(preparation.smiAddress, 0U);
}

/// What a file loads: the bytes by address, from its records.
std::map<std::uint32_t, std::uint8_t> loaded(const QString &path)
{
    FileType *opened = nullptr;
    EXPECT_TRUE(FileManager().Open(path.toStdWString(), &opened, 0xFF, 0, 0));
    const files::RecordOwner<FileELF> elf(static_cast<FileELF *>(opened));
    std::map<std::uint32_t, std::uint8_t> bytes;
    for (const SegmentData &segment : elf->segments) {
        for (std::uint32_t i = 0; i < segment.size; ++i) {
            bytes[segment.address + i] = segment.data[i];
        }
    }
    return bytes;
}

class ClearElfFile : public Packages, public ::testing::WithParamInterface<int>
{
};

TEST_P(ClearElfFile, LoadsTheRestAtItsPlace)
{
    for (const bool loadsHead : {false, true}) {
        ModuleElf plan{
            0x08004000, {{".first", ramp(1, 3, 40)}, {".last", ramp(9, 7, 50)}}, loadsHead};
        const Bytes module = ramp(0x40, 11, 100);
        plan.sections.insert(plan.sections.begin() + GetParam(), {".module", module});
        ASSERT_EQ(smi(plan).size(), 1);
        const Bytes clear = bytesOf(preparation.clearElf);
        EXPECT_EQ(std::search(clear.begin(), clear.end(), module.begin(), module.end()),
                  clear.end());
        // Holes of the record are filled up, so the module's addresses are compared as gone only.
        auto expected = loaded(elfPath);
        const std::uint32_t begin = preparation.smiAddress;
        for (std::uint32_t at = begin; at < begin + module.size(); ++at) {
            expected.erase(at);
        }
        EXPECT_EQ(loaded(folder.file("clear.elf", clear)), expected);
        const std::string text(clear.begin(), clear.end());
        EXPECT_EQ(text.find("l_.module"), std::string::npos);
        EXPECT_NE(text.find("g_.module"), std::string::npos);
        EXPECT_NE(text.find("l_.last"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Places, ClearElfFile, ::testing::Values(0, 1, 2));

TEST_F(Packages, AnElfFileThatChangedMeanwhileIsRefused)
{
    const ModuleElf plan = usualModule();
    const QString path = folder.file("b.elf", elfOf(plan));
    FileType *opened = nullptr;
    ASSERT_TRUE(FileManager().Open(path.toStdWString(), &opened, 0xFF, 0, 0));
    const files::RecordOwner<FileELF> elf(static_cast<FileELF *>(opened));
    Bytes section = ramp(0x41, 9, 70);
    EXPECT_TRUE(preparation
                    .SMIPreparation(path.toStdString(), elf.get(), section.data(), false, 70,
                                    ".module", kKey, kNonce, kSecurityVersion)
                    .isEmpty());
    EXPECT_EQ(onlyError(), "Error: The section .module has changed since the ELF file was read");
}

TEST_F(Packages, RmaPasswordsAreJoinedOrLeftAlone)
{
    const struct {
        const char *unlock, *relock;
        unsigned expected;  ///< 77 for "untouched"
    } cases[] = {{"0x1", "0X7fff", 0x7FFF0001},
                 {"0x0", "0x0", 0},
                 {"0x8000", "0x1", 77},
                 {"0x1", "0x8000", 77},
                 {"1", "0x1", 77},
                 {"0x", "0x1", 77},
                 {"0x1", "0x1g", 77},
                 {"0x-1", "0x1", 77},
                 {"0x100000001", "0x1", 77},
                 {"0x00000007FFF", "0xa", 0xA7FFF}};
    for (const auto &[unlock, relock, expected] : cases) {
        messages.clear();
        unsigned out = 77;
        EXPECT_EQ(preparation.rmaPasswordAdjustment(unlock, relock, &out), expected != 77);
        EXPECT_EQ(out, expected) << unlock << " " << relock;
        EXPECT_EQ(messages.size(), expected == 77 ? 1U : 0U);
    }
}

}  // namespace
