#pragma once
#include "preparation/SfiRequestBuilder.h"
#include "support/ElfBytes.h"
#include "support/ScratchFolder.h"

#include <QByteArray>

/// A private key in PEM without its public half: PKCS #8 around the number.
inline std::string privatePem(const Bytes &number, bool isBrainpool)
{
    const Bytes algorithm =
        isBrainpool ? Bytes{0x30, 0x14, 0x06, 0x07, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x02, 0x01,
                            0x06, 0x09, 0x2B, 0x24, 0x03, 0x03, 0x02, 0x08, 0x01, 0x01, 0x08}
                    : Bytes{0x30, 0x13, 0x06, 0x07, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x02, 0x01,
                            0x06, 0x08, 0x2A, 0x86, 0x48, 0xCE, 0x3D, 0x03, 0x01, 0x07};
    const Bytes front = {0x30, static_cast<std::uint8_t>(44 + algorithm.size()), 0x02, 0x01, 0x00};
    const Bytes der =
        front + algorithm + Bytes{0x04, 0x27, 0x30, 0x25, 0x02, 0x01, 0x01, 0x04, 0x20} + number;
    const QByteArray raw(reinterpret_cast<const char *>(der.data()), static_cast<int>(der.size()));
    return "-----BEGIN PRIVATE KEY-----\n" + raw.toBase64().toStdString() +
           "\n-----END PRIVATE KEY-----\n";
}

/// What an ELF file with one loaded segment is made of.
struct ModuleElf {
    struct Section {
        std::string name;
        Bytes bytes;
    };
    std::uint32_t address = 0x08004000;  ///< of the first section
    std::vector<Section> sections;       ///< one behind the other
    bool loadsHead = false;              ///< the segment begins at the file's head
};

/// Lays it out: head, one program header, sections; then symbols, of which every section has a
/// local one ("l_" and its name) and a global one ("g_"). Behind them stands what isn't theirs, but
/// would keep the name of the module's local one if it were.
inline Bytes elfOf(const ModuleElf &plan)
{
    const auto word = [](std::size_t value) {
        const auto v = static_cast<std::uint32_t>(value);
        return Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                     static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    };
    const auto half = [](std::size_t value) {
        return Bytes{static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    };
    const auto add = [](Bytes &names, const std::string &name) {
        const std::size_t at = names.size();
        names.insert(names.end(), name.begin(), name.end());
        names.push_back(0);
        return at;
    };
    constexpr std::size_t kFront = 52 + 32;
    Bytes body;
    Bytes names = {0};
    Bytes table = Bytes(40);
    Bytes locals = Bytes(16);
    Bytes globals;
    Bytes behind = Bytes(4);
    std::uint16_t number = 0;
    for (const auto &[name, bytes] : plan.sections) {
        const std::size_t at = plan.address + body.size();
        table = table + word(add(names, name)) + word(1) + word(6) + word(at) +
                word(kFront + body.size()) + word(bytes.size()) + Bytes(8) + word(1) + Bytes(4);
        body = body + bytes;
        ++number;
        behind = name == ".module" ? word(names.size()) : behind;
        locals = locals + symbolBytes(static_cast<std::uint32_t>(add(names, "l_" + name)),
                                      static_cast<std::uint32_t>(at), 1, 0x01, number);
        globals = globals + symbolBytes(static_cast<std::uint32_t>(add(names, "g_" + name)),
                                        static_cast<std::uint32_t>(at), 1, 0x11, number);
    }
    const Bytes symbolTable = locals + globals;
    const std::size_t symbolName = add(names, "symbols");
    const std::size_t stringName = add(names, "names");
    const std::size_t symbolsAt = kFront + body.size();
    table = table + word(symbolName) + word(2) + Bytes(8) + word(symbolsAt) +
            word(symbolTable.size()) + word(number + 2U) + word(locals.size() / 16) + word(4) +
            word(16);
    const std::size_t namesAt = symbolsAt + symbolTable.size() + behind.size();
    table = table + word(stringName) + word(3) + Bytes(8) + word(namesAt) + word(names.size()) +
            Bytes(8) + word(1) + Bytes(4);
    const std::size_t start = plan.loadsHead ? 0 : kFront;
    const Bytes head = Bytes{0x7F, 'E', 'L', 'F', 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0} + half(2) +
                       half(40) + word(1) + word(plan.address) + word(52) +
                       word(namesAt + names.size()) + word(0x5000000) + half(52) + half(32) +
                       half(1) + half(40) + half(number + 3U) + half(number + 2U);
    const Bytes load = word(1) + word(start) + word(plan.address + start - kFront) +
                       word(plan.address + start - kFront) + word(symbolsAt - start) +
                       word(symbolsAt - start) + word(5) + word(1);
    return head + load + body + symbolTable + behind + names + table;
}
