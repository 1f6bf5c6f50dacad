// Shift-JIS (code page 932) to UTF-8 with iconv, for the places where text meets the desktop:
// drawn text, message boxes, dialog titles and font names; and back, for paths the game shows.
#include "platform/sdl/backend.h"

#include <iconv.h>

#include <cerrno>

namespace platform::sdl {

namespace {

// From UTF-8, a character that cannot be converted is skipped whole (its continuation bytes too).
std::string convert(iconv_t converter, std::string_view text, bool fromUtf8) {
    std::string out;
    if (text.empty()) return out;
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        // No converter: keep the ASCII and mark the rest.
        for (char c : text) out.push_back(static_cast<unsigned char>(c) < 0x80 ? c : '?');
        return out;
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string buffer(text.size() * 3 + 8, '\0');  // a CP932 character never takes more than 3 UTF-8 bytes
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* outAt = buffer.data();
    std::size_t outLeft = buffer.size();
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &outAt, &outLeft) != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG || outLeft == 0) break;  // cannot happen with the size above
        // An invalid or truncated sequence: one '?' for its first byte, then go on.
        *outAt++ = '?';
        --outLeft;
        ++in;
        --inLeft;
        while (fromUtf8 && inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80) {
            ++in;
            --inLeft;
        }
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
    buffer.resize(buffer.size() - outLeft);
    return buffer;
}

}  // namespace

std::string cp932ToUtf8(std::string_view text) {
    static iconv_t converter = iconv_open("UTF-8", "CP932");
    return convert(converter, text, false);
}

std::string utf8ToCp932(std::string_view text) {
    static iconv_t converter = iconv_open("CP932", "UTF-8");
    return convert(converter, text, true);
}

}  // namespace platform::sdl
