// Taking secrets out of texts that go to somebody else. Pure functions. The agent's own files hold
// none, but people write what they like into files.
#ifndef KX_APPS_KXECTL_REDACT_H
#define KX_APPS_KXECTL_REDACT_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kxectl {

// Stands for what was taken out.
inline constexpr char kLeftOut[] = "(left out)";

struct Redacted {
    std::string text;
    std::size_t places = 0;  // how many were taken out
};

// In each line, comments too, what stands behind a word that names a secret ("password", "token"
// and their like, in any case) and the user part of an address such as https://user:word@host.
Redacted RedactLines(std::string_view text);

// The same for JSON, which need not have its values beside their names: members whose name names a
// secret, whatever they hold, and user parts of addresses. Nothing when the text is not JSON.
std::optional<Redacted> RedactJson(std::string_view text);

}  // namespace kxectl

#endif  // KX_APPS_KXECTL_REDACT_H
