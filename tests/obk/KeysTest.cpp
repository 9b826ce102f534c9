#include "obk/KeyRegeneration.h"
#include "obk/ObkFixture.h"

#include <QCryptographicHash>
#include <QDir>

namespace
{

/// The form in which the image tool prints bytes.
QByteArray printed(int count)
{
    QByteArray text = "/* head */\nconst unsigned char k[] = {\n";
    for (int at = 0; at < count; ++at) {
        text += (at % 8 == 0 ? "    0x" : " 0x") + QByteArray::number(at % 256, 16) + ',';
        text += at % 8 == 7 || at + 1 == count ? "\n" : "";
    }
    return text + "};\nconst unsigned int k_len = " + QByteArray::number(count) + ";\n";
}

TEST(PrintedArray, IsReadWholeOrNotAtAll)
{
    for (const int count : {1, 7, 8, 9, 91, 138}) {
        const auto bytes = obk::parseArray(printed(count));
        ASSERT_TRUE(bytes) << count;
        ASSERT_EQ(bytes->size(), static_cast<std::size_t>(count));
        EXPECT_EQ((*bytes)[bytes->size() - 1], (count - 1) % 256);
    }
    const QByteArray good = printed(16);
    ASSERT_TRUE(obk::parseArray(good.left(good.lastIndexOf("const"))))
        << "the length may be missing";
    const std::pair<QByteArray, QByteArray> lies[] = {
        {"0x3,", "0xg,"},   {"0x3,", "0x333,"},
        {"0x3,", ","},      {" 0x3,", "  0x3,"},
        {"0x3,", "3,"},     {"};", ""},
        {"= 16;", "= 17;"}, {"/* head */\n", ""},
        {",\n}", "\n}"},    {"};\n", "};\nwarning: old key\n"}};
    for (const auto &[from, to] : lies) {
        EXPECT_FALSE(obk::parseArray(QByteArray(good).replace(from, to))) << from.data();
    }
    for (int size = 0; size < good.indexOf('}'); ++size) {
        EXPECT_FALSE(obk::parseArray(good.left(size))) << size;
    }
}

class KeyFields : public ObkFixture
{
protected:
    void SetUp() override
    {
        tools.runImageTool = [this](const QStringList &arguments) -> obk::Result<QByteArray> {
            asked = arguments;
            return answer;
        };
        tools.publicKeyDer = [](const QString &) { return obk::SecretBuffer(91, 7); };
    }

    bool openKey(const std::string &pem, const std::string &more = {}, const std::string &mark = {})
    {
        m_folder.file("k.PEM", pem);
        return open(mark +
                    "<File><Name>K</Name><Align>1</Align><KeyType>a</KeyType><Default>k.PEM"
                    "</Default>" +
                    more + "</File>");
    }

    QStringList asked;
    obk::Result<QByteArray> answer = printed(91);
};

const std::string kPrivate = "-----BEGIN EC PARAMETERS-----\n-----BEGIN EC PRIVATE KEY-----\nx\n";
const std::string kPublic = "-----BEGIN PUBLIC KEY-----\n";

TEST_F(KeyFields, AskTheToolByTheirType)
{
    const QString path = m_folder.path("k.PEM");
    for (const auto &[type, arguments] :
         {std::pair{"<Type>public</Type>", QStringList{"getpub"}},
          {"<Type>PRIVATE_RAW</Type>", QStringList{"getpriv", "--minimal", "--raw"}},
          {"<Type>Private</Type>", QStringList{"getpriv", "--minimal"}},
          {"", QStringList{"getpriv", "--minimal"}}}) {
        ASSERT_TRUE(openKey(kPrivate, type));
        EXPECT_EQ(payload()->size(), 91);
        EXPECT_EQ(asked, (arguments + QStringList{"-k", path}));
    }
    ASSERT_TRUE(openKey(kPrivate, {}, "<DA/>"));
    QByteArray tail;
    for (int at = 27; at < 91; ++at) {
        tail += static_cast<char>(at);
    }
    EXPECT_EQ(payload()->left(32), QCryptographicHash::hash(tail, QCryptographicHash::Sha256));
    ASSERT_TRUE(openKey(kPrivate, "<Hash/>"));
    EXPECT_EQ(payload()->size(), 32);
    ASSERT_TRUE(openKey(kPublic));
    EXPECT_EQ(payload(), QByteArray(91, 7));
    EXPECT_FALSE(product->isSecret);
    ASSERT_TRUE(openKey(kPublic, "<Hash/>"));
    EXPECT_EQ(payload(), QCryptographicHash::hash(QByteArray(91, 7), QCryptographicHash::Sha256));
}

TEST_F(KeyFields, FaultsAreToldAndGiveNoBytes)
{
    const auto refused = [this](bool opened) {
        EXPECT_TRUE(opened);
        EXPECT_EQ(generate(), std::nullopt);
        return complaint();
    };
    answer = printed(8) + "?";
    EXPECT_EQ(refused(openKey(kPrivate, "<Type>Public</Type>")), "Fail Public Key Generation \n");
    answer = obk::refuse({});
    EXPECT_EQ(refused(openKey(kPrivate)), "Fail Private Key Generation \n");
    answer = printed(27);
    EXPECT_EQ(refused(openKey(kPrivate, {}, "<DA/>")), "Fail Private Key Generation \n");
    EXPECT_EQ(refused(openKey("-----BEGIN EC PARAMETERS-----\n")), "Wrong Input Key File  \n");
    EXPECT_EQ(refused(openKey("a PUBLIC key\n")), "Wrong Input Key File  \n");
    EXPECT_EQ(refused(openKey({})), "Empty Input K Key File \n");
    QFile::remove(m_folder.path("k.PEM"));
    EXPECT_EQ(refused(true), "Wrong Path " + m_folder.path("k.PEM") + " for K \n");
    QDir(m_folder.path("")).mkdir("k.PEM");
    EXPECT_EQ(refused(true), "Cannot Open Input File \n");
    tools = obk::systemTools();
    QDir(m_folder.path("")).rmdir("k.PEM");
    EXPECT_TRUE(openKey(kPublic));
    EXPECT_EQ(generate(), std::nullopt);
    EXPECT_EQ(said().last(), "5|Error: Fail Public Key Generation \n");
}

TEST(Paths, CountFromTheTemplate)
{
    for (const auto &[path, complete] : {std::pair{"a/b", "/t/a/b"},
                                         {"./a", "/t/./a"},
                                         {"..\\a", "/t/../a"},
                                         {"/a", "/a"},
                                         {"C:\\a", "C:/a"},
                                         {"c:/a", "/t/c:/a"}}) {
        EXPECT_EQ(obk::completePath(path, "/t"), complete);
    }
    for (const auto &[key, publicKey] : {std::pair{"/t/key.pem", "/t/key_pub.pem"},
                                         {"/t/my key", "/t/my_pub.pem"},
                                         {"/t/key", "/t/key_pub.pem"},
                                         {"/k", "/k_pub.pem"}}) {
        EXPECT_EQ(obk::publicKeyPath(key), publicKey);
    }
}

TEST(Regeneration, KeepsEveryOldKey)
{
    const ScratchFolder folder;
    const QString path = folder.path("new/a key.pem");
    const QDateTime now(QDate(2026, 2, 3), QTime(4, 5, 6));
    process::ToolOutcome outcome;
    outcome.ending = process::Ending::Exited;
    outcome.exitCode = 0;
    QStringList asked;
    int runs = 0;
    const auto run = [&](const QStringList &arguments) {
        asked = arguments;
        folder.file("new/a key.pem", std::to_string(++runs));
        return outcome;
    };
    EXPECT_EQ(obk::regenerateKey(path, "ed25519", now, run).message, "SUCCESS Key Generation \n");
    EXPECT_EQ(asked, (QStringList{"keygen", "-k", path, "-t", "ed25519", "-e",
                                  folder.path("new/a key_pub.pem")}));
    ::testing::internal::CaptureStdout();
    const auto second = obk::regenerateKey(path, "ed25519", now, run);
    const auto third = obk::regenerateKey(path, "ed25519", now, run);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "rename file is succeededrename file is succeeded");
    EXPECT_EQ(second.keptAs, path + "_03.02.2026_04_05_06.bak");
    EXPECT_EQ(third.keptAs, path + "_03.02.2026_04_05_06_2.bak");
    EXPECT_EQ(ScratchFolder::contents(second.keptAs) + ScratchFolder::contents(third.keptAs), "12");

    outcome.output = "warning\n";
    EXPECT_EQ(obk::regenerateKey(path, "x", now, run).message,
              "Fail Key Generation Check Input Param\n");
    outcome.ending = process::Ending::Crashed;
    QFile::remove(path);
    const auto failed =
        obk::regenerateKey(path, "x", now, [&](const QStringList &) { return outcome; });
    EXPECT_EQ(failed.message, "Key Generation Failed \n");
    EXPECT_TRUE(failed.keptAs.isEmpty());
    EXPECT_TRUE(obk::restoreKey(third.keptAs, path));
    EXPECT_FALSE(obk::restoreKey(second.keptAs, path)) << "never over another key";
    EXPECT_EQ(ScratchFolder::contents(path), "2");
}

}  // namespace
