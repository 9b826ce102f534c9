#pragma once
#include "certif/Chain.h"
#include "crypto/primitives/DeterministicSigner.h"
#include "crypto/primitives/Digests.h"
#include "crypto/primitives/EcKey.h"

#include <algorithm>
#include <functional>

/// @file
/// Certificates for tests: three keys, and chains that they sign.

// Made for these tests; they protect nothing.
inline constexpr const char *kRootKey =
    "-----BEGIN EC PRIVATE KEY-----\n"
    "MHcCAQEEIFDKl7o7wHF4rIHWdxHqyAFCVW+3UK8YaO/DXYZIIupFoAoGCCqGSM49\n"
    "AwEHoUQDQgAE0dnZAPvaLNw6hqKH2z8Js5yN61BKGpPm3FgJqfkHD20LCt1z2rvN\n"
    "5rAVUA5jm//OiGEVXEsgcdmXc75YqLkbQQ==\n"
    "-----END EC PRIVATE KEY-----\n";
inline constexpr const char *kMiddleKey =
    "-----BEGIN EC PRIVATE KEY-----\n"
    "MHcCAQEEIErfkpcKd+65RhFomw8K0aSRSrVSJRfE3cEMsResgy5boAoGCCqGSM49\n"
    "AwEHoUQDQgAEPPUXJibKgYMqof8zH3uk5QfC1i/lHWfw1FJZnRxcUyQYLE6WSwE1\n"
    "XhEyYVVIgAnFiSuAu+9ULz7zO/LPMVrLbQ==\n"
    "-----END EC PRIVATE KEY-----\n";
inline constexpr const char *kLeafKey =
    "-----BEGIN EC PRIVATE KEY-----\n"
    "MHcCAQEEIB0FXZGkDbQ3v3wvh/qbvah81QTapyOdSR8WPoXoi2d3oAoGCCqGSM49\n"
    "AwEHoUQDQgAE3BXpdgsOu1H1i44LKBsRrHLTnqy9tBOrs/jONZaIQP+Pe3qo26o+\n"
    "HvEUJy1i78MhHk+EF/c6p6aIueWrTVBELA==\n"
    "-----END EC PRIVATE KEY-----\n";

/// Behind the pass phrase "secret".
inline constexpr const char *kLockedKey =
    "-----BEGIN ENCRYPTED PRIVATE KEY-----\n"
    "MIHsMFcGCSqGSIb3DQEFDTBKMCkGCSqGSIb3DQEFDDAcBAjmlIF6AC5CzgICCAAw\n"
    "DAYIKoZIhvcNAgkFADAdBglghkgBZQMEAQIEEKmU2kgk3maOybLo+aWVuXQEgZBz\n"
    "AnEK4wtRTcjgJkur5JoP2QYrjZb/R0iAf47WcbiflCnq1/Ov5pA1yztj2mmHAoNl\n"
    "SkEx2Sg6D1W/gowOdpgmzxepKrNG64HPfgOePuWBFcJAcWSKajQbGjglbvs6gsKL\n"
    "OUYWjjbXCKwbfL70UcpKCZZRhdXVMaY9IsRYEXrtaNKVMOguCLEQ4Zmb+ENEFec=\n"
    "-----END ENCRYPTED PRIVATE KEY-----\n";

inline crypto::EcKey keyOf(const char *pem)
{
    const std::string_view text(pem);
    return *crypto::EcKey::readPrivate(
        {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()}, nullptr);
}

inline certif::Certificate
certificate(certif::Role role, const char *subject, const char *issuer,
            const std::function<void(certif::Certificate &)> &change = {})
{
    certif::Certificate made;
    made.role = role;
    made.lifecycle = 0x30;
    made.socClass = 5;
    made.permissions[0] = 0x0F;
    std::ranges::copy(keyOf(subject).publicPoint(), made.subjectKey.begin());
    if (change) {
        change(made);
    }
    const auto digest = crypto::sha256(certif::signedBytes(made));
    made.signature = *crypto::signDeterministic(keyOf(issuer), *digest);
    return made;
}

inline certif::Certificate root()
{
    return certificate(certif::Role::Root, kRootKey, kRootKey);
}

inline certif::Certificate leaf(const std::function<void(certif::Certificate &)> &change = {})
{
    return certificate(certif::Role::Leaf, kLeafKey, kRootKey, change);
}

/// A chain as its file holds it.
inline QByteArray text(const certif::Chain &chain)
{
    const auto bytes = certif::encodeChain(chain);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<int>(bytes.size()))
        .toBase64();
}
