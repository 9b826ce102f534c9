// Things that are no files, files that lie about their size, and files that cost as much as they
// can: every reader behind FileManager, and every companion, ends soon and says why.
#include "certif/ChainView.h"
#include "certif/PermissionNames.h"
#include "crypto/primitives/KeyPair.h"
#include "device/DomParser.h"
#include "files/FileManager.h"
#include "files/base/KeyFile.h"
#include "obk/Obkey.h"
#include "preparation/licence/ChipKey.h"
#include "preparation/licence/LicenceFormat.h"
#include "preparation/listing/PackageKinds.h"
#include "process/RunTool.h"
#include "report/DisplayMng.h"
#include "support/ElfBytes.h"
#include "support/HexLines.h"
#include "support/ScratchFolder.h"
#include "support/SfiBytes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>

#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{

using Bytes = std::vector<std::uint8_t>;

constexpr const char *kEndings[] = {".bin",  ".ssp",  ".smi", ".smu",  ".hex",  ".srec", ".s19",
                                    ".elf",  ".axf",  ".o",   ".tsv",  ".csv",  ".kcsv", ".sfi",
                                    ".sfix", ".ssfi", ".obk", ".mcsv", ".other"};

struct Opened {
    bool isTaken = false;
    int errors = 0;  ///< messages of level 5
};

/// As the window opens it; what is read is dropped again.
Opened open(const QString &path)
{
    Opened opened;
    DisplayMng::getInstance().displayCallback = [&opened](int level, const wchar_t *) {
        opened.errors += level == 5 ? 1 : 0;
    };
    FileType *record = nullptr;
    opened.isTaken = FileManager().Open(path.toStdWString(), &record, 0xFF, 0, 0);
    DisplayMng::getInstance().displayCallback = nullptr;
    files::releaseRecord(record);
    return opened;
}

/// What a child process came to that did one thing.
struct Cost {
    int status = -1;
    double seconds = 0;
    double work = 0;     ///< seconds of a core
    long mebibytes = 0;  ///< that it had more than before
};

/// @param action  its exit status
Cost costOf(const std::function<int()> &action)
{
    constexpr unsigned kMostSeconds = 20;
    QElapsedTimer timer;
    timer.start();
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(kMostSeconds);
        struct rusage before = {};
        ::getrusage(RUSAGE_SELF, &before);
        const int status = action();
        struct rusage after = {};
        ::getrusage(RUSAGE_SELF, &after);
        // A status has 8 bits: in units of 4 MiB, the lowest bit is the action's.
        const long grown = std::min((after.ru_maxrss - before.ru_maxrss) / 4096, 126L);
        ::_exit(static_cast<int>(grown * 2) | status);
    }
    int status = 0;
    struct rusage used = {};
    ::wait4(child, &status, 0, &used);
    Cost cost;
    const auto seconds = [](const timeval &time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    cost.work = seconds(used.ru_utime) + seconds(used.ru_stime);
    cost.seconds = static_cast<double>(timer.elapsed()) / 1000;
    if (WIFEXITED(status)) {
        cost.status = WEXITSTATUS(status) & 1;
        cost.mebibytes = WEXITSTATUS(status) / 2 * 4;
    }
    return cost;
}

/// Everything under a file's name that isn't a plain file with bytes.
std::vector<QString> oddThings(const ScratchFolder &folder, const QString &ending)
{
    const QString fifo = folder.path("fifo" + ending);
    ::mkfifo(fifo.toUtf8().constData(), 0600);
    const QString device = folder.path("zero" + ending);
    QFile::link("/dev/zero", device);
    const QString process = folder.path("status" + ending);
    QFile::link("/proc/self/status", process);
    const QString inside = folder.path("folder" + ending);
    QDir().mkpath(inside);
    return {fifo, device, process, inside, folder.path("gone" + ending)};
}

TEST(OddFiles, AreRefusedWithOneMessageByEveryReader)
{
    const ScratchFolder folder;
    for (const char *ending : kEndings) {
        for (const QString &path : oddThings(folder, ending)) {
            SCOPED_TRACE(path.toStdString());
            const Cost cost = costOf([&path] {
                const Opened opened = open(path);
                return opened.isTaken || opened.errors != 1 ? 1 : 0;
            });
            EXPECT_EQ(cost.status, 0);
            EXPECT_LT(cost.seconds, 1);
        }
    }
}

TEST(OddFiles, ASparseFileOfGigabytesIsRefusedInLittleMemory)
{
    const ScratchFolder folder;
    for (const char *ending : kEndings) {
        SCOPED_TRACE(ending);
        // These share a reader with .hex, which reads gigabytes of zeros as fast as the system
        // hands them out.
        if (std::string_view(ending) == ".srec" || std::string_view(ending) == ".s19") {
            continue;
        }
        const QString path = folder.file(QString("big") + ending, "x");
        ASSERT_EQ(::truncate(path.toUtf8().constData(), off_t{5} << 30), 0);
        const Cost cost = costOf([&path] {
            const Opened opened = open(path);
            return opened.isTaken || opened.errors == 0 ? 1 : 0;
        });
        EXPECT_EQ(cost.status, 0);
        EXPECT_LT(cost.seconds, 60);
        EXPECT_LE(cost.mebibytes, 64);
    }
}

TEST(OddFiles, AFileThatShrinksWhileItIsReadIsNeverReadPastItsEnd)
{
    const ScratchFolder folder;
    constexpr int kTimes = 15;
    const Bytes text(400'000, ',');
    for (const char *ending : kEndings) {
        const QString path = folder.file(QString("shrinks") + ending, text);
        std::atomic<bool> isOver = false;
        std::thread other([&path, &isOver] {
            const QByteArray name = path.toUtf8();
            while (!isOver) {
                EXPECT_EQ(::truncate(name.constData(), 10), 0);
                EXPECT_EQ(::truncate(name.constData(), 400'000), 0);
            }
        });
        for (int i = 0; i < kTimes; ++i) {
            const Opened opened = open(path);
            // A module image without its values is told, and taken.
            EXPECT_TRUE(opened.isTaken || opened.errors == 1) << ending;
        }
        isOver = true;
        other.join();
    }
}

Bytes repeated(const std::string &part, std::size_t size)
{
    Bytes bytes;
    while (bytes.size() + part.size() <= size) {
        bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
}

/// Records in descending order, each a segment of its own.
Bytes scatteredHex(std::size_t size)
{
    std::string text = ":020000040800F2\n";
    for (unsigned i = 0; text.size() < size; ++i) {
        text +=
            i % 1024 == 0 ? intelLine(4, 0, {8, static_cast<std::uint8_t>(255 - i / 1024)}) : "";
        text += intelLine(0, 0xFFC0 - i % 1024 * 64, {1});
    }
    return {text.begin(), text.end()};
}

Bytes elfOfLoads(std::size_t size)
{
    ElfPlan plan;
    plan.segments.assign(std::min<std::size_t>(size / 33, 65'000), {1, 0x100, {1}});
    return elfBytes(plan);
}

Bytes manyAreas(std::size_t size)
{
    return sfiBytes(std::vector<AreaBytes>(std::min<std::size_t>(size / 30, 65'535), {'F', 0, 0}))
        .done();
}

/// A node of DER (X.690), with its length in four bytes.
Bytes der(std::uint8_t tag, const Bytes &content)
{
    Bytes node = {tag, 0x84};
    for (int shift = 24; shift >= 0; shift -= 8) {
        node.push_back(static_cast<std::uint8_t>(content.size() >> shift));
    }
    node.insert(node.end(), content.begin(), content.end());
    return node;
}

Bytes pem(const std::string &label, const Bytes &content)
{
    const QByteArray body =
        QByteArray(reinterpret_cast<const char *>(content.data()), static_cast<int>(content.size()))
            .toBase64();
    std::string text = "-----BEGIN " + label + "-----\n";
    for (int at = 0; at < body.size(); at += 64) {
        text += body.mid(at, 64).toStdString() + '\n';
    }
    text += "-----END " + label + "-----\n";
    return {text.begin(), text.end()};
}

/// PKCS#1 (RFC 8017): all numbers as long as one another.
Bytes longRsaKey(std::size_t size)
{
    Bytes numbers = der(2, {0});
    for (int i = 0; i < 8; ++i) {
        const Bytes number = der(2, Bytes(size / 11, 0x7F));
        numbers.insert(numbers.end(), number.begin(), number.end());
    }
    return pem("RSA PRIVATE KEY", der(0x30, numbers));
}

/// A public key (RFC 5280) of RSA.
Bytes longModulus(std::size_t size)
{
    const Bytes algorithm = {0x30, 13, 6, 9, 0x2A, 0x86, 0x48, 0x86, 0xF7, 13, 1, 1, 1, 5, 0};
    Bytes numbers = der(2, Bytes(size * 2 / 3, 0x7F));
    numbers.insert(numbers.end(), {2, 3, 1, 0, 1});
    Bytes bits = der(0x30, numbers);
    bits.insert(bits.begin(), 0);
    bits = der(3, bits);
    bits.insert(bits.begin(), algorithm.begin(), algorithm.end());
    return pem("PUBLIC KEY", der(0x30, bits));
}

Bytes longCertificates(std::size_t size)
{
    certif::Chain chain(certif::kMostCertificates);
    for (certif::Certificate &one : chain) {
        one.role = certif::Role::Intermediate;
        one.extensions.resize(size / chain.size() - 300);
    }
    chain.front().role = certif::Role::Root;
    return certif::encodeChain(chain);
}

/// Elements between the head and the foot of a document.
template <int Kind>
Bytes document(std::size_t size)
{
    struct Parts {
        std::string head, part, foot;
    };
    static const Parts kParts[] = {
        {"<?xml version=\"1.0\"?>\n<Root><Obdata><Info><Title>t</Title></Info>",
         "<Data><Name>n</Name><Value>0</Value><Width>4</Width></Data>", "</Obdata></Root>"},
        {"<?xml version=\"1.0\"?>\n<Root><McubootFormat><GlobalParam><Title>t</Title>"
         "<Command>create</Command></GlobalParam>",
         "<Param><Name>n</Name><Value>v</Value><Type>Text</Type></Param>",
         "</McubootFormat></Root>"},
        // As many nodes as are taken, almost.
        {"<?xml version=\"1.0\"?>\n<Root>",
         "<abcdef b='' c='d'>text of thirty-five letters and more</abcdef>", "</Root>"},
        {"<?xml version=\"1.0\"?>\n<Root><CertifFormat><Family>A</Family><SocClass>0x1</SocClass>",
         "<Permission><Bit>1</Bit><Name>n</Name></Permission>", "</CertifFormat></Root>"},
        {"<?xml "
         "version=\"1.0\"?>\n<Root><Device><DeviceID>0x7A1</DeviceID><peripherals><Peripheral>"
         "<name>Embedded Flash</name><type>Storage</type><Configuration config='0'><Bank>",
         "<Field><Parameters name='S0' size='1' occurence='0x1'/></Field>",
         "</Bank></Configuration></Peripheral></peripherals></Device></Root>"},
        {"<?xml version=\"1.0\"?>\n<Root>", "<twenty-two-bytes-all/>", "</Root>"},
    };
    const Parts &parts = kParts[Kind];
    const Bytes inside = repeated(parts.part, size - parts.head.size() - parts.foot.size());
    std::string text = parts.head;
    text.append(inside.begin(), inside.end()) += parts.foot;
    return {text.begin(), text.end()};
}

Bytes contents(const QString &path)
{
    const auto text = ScratchFolder::contents(path);
    return {text.begin(), text.end()};
}

void readCertificates(const QString &path)
{
    if (const auto chain = certif::readChainFile(path)) {
        certif::viewOf(*chain);
    }
}

void readKeys(const QString &path)
{
    const auto text = files::readKeyFile(path, 0);
    crypto::KeyPair::readPrivate(text->span(), Bytes{'p'});
    crypto::PublicKey::read(text->span());
}

void readCurveKeys(const QString &path)
{
    const auto text = files::readKeyFile(path, 0);
    crypto::EcKey::readPrivate(text->span(), "p");
    preparation::readChipKey(text->span());
}

Bytes emptyKeys(std::size_t size)
{
    return repeated("-----BEGIN PUBLIC KEY-----\nMAA=\n-----END PUBLIC KEY-----\n", size);
}

void readPackages(const QString &path)
{
    const Bytes file = contents(path);
    preparation::kindOf(file);
    for (int kind = 0; kind <= static_cast<int>(preparation::PackageKind::Smu); ++kind) {
        preparation::openPackage(static_cast<preparation::PackageKind>(kind), file, {}, {});
    }
}

void readTemplates(const QString &path)
{
    for (const char *schema : {"OBkeyPrototype.xsd", "McuBootPrototype.xsd"}) {
        Obkey().xmlValid(path, QStringLiteral(DATA_FOLDER "/Template/") + schema);
    }
    Obkey().parseTemplateXML(path);
}

void readFamily(const QString &path)
{
    QStringList problems;
    certif::readFamilies(QFileInfo(path).path(), DATA_FOLDER "/Template/PrototypeGenCertif.xsd",
                         problems);
}

void readDevice(const QString &path)
{
    DomParser parser(path.toStdString());
    if (parser.CheckDataState() == DomParser::Good) {
        const std::unique_ptr<Device> device(parser.GetDevice(0x7A1));
    }
}

struct Shape {
    const char *name;
    const char *ending;
    Bytes (*make)(std::size_t size);
    void (*read)(const QString &path) = [](const QString &path) { open(path); };
};

template <char... Letters>
Bytes filled(std::size_t size)
{
    return repeated({Letters...}, size);
}

class Costly : public ::testing::TestWithParam<Shape>
{
};

/// At most a second and 8 MiB for each MiB, and 64 MiB in all.
TEST_P(Costly, StaysWithinItsBounds)
{
#if defined(__SANITIZE_ADDRESS__)
    constexpr std::size_t kSize = std::size_t{1} << 17;  // each allocation costs twenty times more
#else
    constexpr std::size_t kSize = std::size_t{1} << 20;
#endif
    const ScratchFolder folder;
    const Bytes bytes = GetParam().make(kSize);
    const QString path = folder.file(QString("a") + GetParam().ending, bytes);
    const Cost cost = costOf([&path] {
        GetParam().read(path);
        return 0;
    });
    EXPECT_EQ(cost.status, 0);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(cost.work, 5);
#else
    EXPECT_LT(cost.work, 1);
    EXPECT_LE(cost.mebibytes, 64 + 8);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Files, Costly,
    ::testing::Values(
        Shape{"HexMarks", ".hex", &filled<':', '\n'>}, Shape{"HexOneLine", ".hex", &filled<':'>},
        Shape{"HexScattered", ".hex", &scatteredHex},
        Shape{"SrecHeads", ".srec", &filled<'S', '0', '0', '1', 'F', 'E', '\n'>},
        Shape{"CsvCommas", ".csv", &filled<','>},
        Shape{"CsvPairs", ".csv", &filled<'A', ',', '1', '\n'>},
        Shape{"CsvLines", ".csv", &filled<'\n'>}, Shape{"KcsvNumbers", ".kcsv", &filled<'1', ','>},
        Shape{"TsvTabs", ".tsv", &filled<'\t'>},
        Shape{"TsvRows", ".tsv",
              &filled<'a', '\t', '1', '\t', 'b', '\t', 'c', '\t', 'd', '\t', 'e', '\t', 'f', '\n'>},
        Shape{"McsvCommas", ".mcsv", &filled<','>},
        Shape{"McsvRows", ".mcsv", &filled<'a', ',', 'b', ',', '1', '\n'>},
        Shape{"ElfLoads", ".elf", &elfOfLoads}, Shape{"SfiAreas", ".sfi", &manyAreas},
        Shape{"SmuZeros", ".smu", &filled<'\0'>},
        Shape{"SmuValues", ".smu", &filled<'\7', 'i', '\0', '\0'>},
        Shape{"ObkZeros", ".obk", &filled<'\0'>},
        Shape{"CertificateLetters", ".crt", &filled<'A'>, &readCertificates},
        Shape{"CertificateBlanks", ".crt", &filled<'A', '=', '\n'>, &readCertificates},
        Shape{"CertificatesLong", ".chain", &longCertificates, &readCertificates},
        Shape{"KeyLetters", ".pem", &filled<'A'>, &readKeys},
        Shape{"KeyDashes", ".pem", &filled<'-'>, &readKeys},
        Shape{"KeyHeads", ".pem",
              [](std::size_t size) { return repeated("-----BEGIN PRIVATE KEY-----\n", size); },
              &readKeys},
        Shape{"KeysEmpty", ".pem", &emptyKeys, &readKeys},
        Shape{"CurveKeysEmpty", ".pem", &emptyKeys, &readCurveKeys},
        Shape{"CurveKeyLetters", ".pem", &filled<'A'>, &readCurveKeys},
        Shape{"KeyNumbers", ".pem", &longRsaKey, &readKeys},
        Shape{"KeyModulus", ".pem", &longModulus, &readKeys},
        Shape{"PackageZeros", ".bin", &filled<'\0'>, &readPackages},
        Shape{"PackageAreas", ".sfi", &manyAreas, &readPackages},
        Shape{"LicenceHeads", ".lic",
              [](std::size_t size) {
                  const auto one = preparation::encodeLicence({});
                  return repeated({one.begin(), one.end()}, size);
              },
              &readPackages},
        Shape{"TemplateRows", ".xml", &document<0>, &readTemplates},
        Shape{"TemplateOptions", ".xml", &document<1>, &readTemplates},
        Shape{"TemplateElements", ".xml", &document<2>, &readTemplates},
        Shape{"FamilyBits", ".xml", &document<3>, &readFamily},
        Shape{"DeviceSectors", ".xml", &document<4>, &readDevice},
        Shape{"DeviceAttributes", ".xml", &document<2>, &readDevice},
        Shape{"DeviceElements", ".xml", &document<5>, &readDevice}),
    [](const auto &shape) { return shape.param.name; });

/// "@" is the odd thing.
constexpr const char *kCommands[][6] = {
    {SPB_UNPACK, "@"},
    {SPB_UNPACK, "--key", "@", "gone"},
    {SPB_ELF, "crc", "--flash-start=0", "--flash-end=16", "--slice=4", "@"},
    {SPB_ELF, "add-segment", "--address=0", "--data=@", "--name=a", "gone.elf"},
    {SPB_ELF, "merge-secure", "--secure=@", "--header=@", "@"},
    {IMGTOOL, "getpub", "-k", "@"},
    {IMGTOOL, "verify", "-k", "@", "@"},
    {IMGTOOL, "dumpinfo", "@"},
    {PSA_ADAC, "sign", "@"},
    {PSA_ADAC, "show", "@"},
    {PSA_ADAC, "chain", "-o", "/dev/null/a", "@"},
};

TEST(OddFiles, EveryCompanionRefusesThemInALine)
{
    const ScratchFolder folder;
    std::vector<QString> things = oddThings(folder, ".elf");
    things.push_back(folder.file("big.elf", "x"));
    ASSERT_EQ(::truncate(things.back().toUtf8().constData(), off_t{5} << 30), 0);
    for (const QString &thing : things) {
        for (const auto &command : kCommands) {
            QStringList arguments;
            for (const char *word : command) {
                if (word != nullptr) {
                    arguments.append(QString(word).replace("@", thing));
                }
            }
            SCOPED_TRACE(arguments.join(' ').toStdString());
            const auto outcome =
                process::runTool(arguments.takeFirst(), arguments, {.limitMs = 10'000});
            EXPECT_EQ(outcome.ending, process::Ending::Exited);
            EXPECT_TRUE(outcome.exitCode >= 1 && outcome.exitCode <= 4) << outcome.exitCode;
            EXPECT_GT(outcome.output.size(), 5);
        }
    }
}

}  // namespace
