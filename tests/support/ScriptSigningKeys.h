#pragma once

// Test key pairs for signed diagnostic scripts (Ed25519, hex). The game holds only public keys; a
// private key stands for the server side. These sign nothing outside the tests.
namespace script_keys {
inline constexpr const char* kPrivate = "31bea70cbe6cf0e0e563be9dd73410b543d6e0e1458517681c5833a2d0ceba87";
inline constexpr const char* kPublic = "c63d36c4f8fba0a67427c6d710a6c0ea21ca1e95fb6a5556ab6da22ec2556f59";
// Another pair: what a key that is not the publisher's signs.
inline constexpr const char* kOtherPrivate =
    "4e513dc95e0c7310e645342ca7ff322a958bd58408c27727882cd8e1776007b3";
}  // namespace script_keys
