/*
 * Builds the text helpers on Split: replacing and filling join its pieces again with something
 * else between them, and colour parsing reads each piece as a number. Inputs are only read, and
 * results are new strings.
 */
#include "module/ui/windows/window_text.h"

#include <charconv>

namespace arhunt::window_text {

std::vector<std::string> Split(std::string_view text, std::string_view separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The separator must not be empty, or start would never advance and the loop would not end.
    for (std::size_t at; (at = text.find(separator, start)) != std::string_view::npos; start = at + separator.size())
        parts.emplace_back(text.substr(start, at - start));
    // The rest is added even when empty, so the result has at least one piece and callers may use
    // front() unchecked.
    parts.emplace_back(text.substr(start));
    return parts;
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    const auto parts = Split(text, from);
    std::string joined = parts.front();
    // Inserted text is not searched again, so `to` may itself contain `from`.
    for (std::size_t i = 1; i < parts.size(); ++i) joined.append(to).append(parts[i]);
    return joined;
}

std::string FillPlaceholders(std::string_view text, const std::vector<std::string>& values)
{
    const auto parts = Split(text, "{}");
    std::string filled = parts.front();
    // Piece i follows placeholder i - 1: "a{}b{}" with the single value "7" gives "a7b{}".
    for (std::size_t i = 1; i < parts.size(); ++i) filled.append(i - 1 < values.size() ? values[i - 1] : "{}").append(parts[i]);
    return filled;
}

std::optional<glm::vec4> ParseColor255(std::string_view text)
{
    const auto parts = Split(text, ",");
    if (parts.size() != 4) return std::nullopt;
    glm::vec4 color;
    for (int i = 0; i < 4; ++i) {
        // Spaces are trimmed because from_chars skips none, and "255, 0, 0, 255" should be
        // readable.
        std::string_view part = parts[static_cast<std::size_t>(i)];
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        float value = 0.0f;
        auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // The number must use up the whole piece: "12x" stops at the x and is refused.
        if (error != std::errc() || end != part.data() + part.size() || part.empty()) return std::nullopt;
        if (!(value >= 0.0f && value <= 255.0f)) return std::nullopt;  // also refuses nan
        color[i] = value / 255.0f;
    }
    return color;
}

std::string PartOrEmpty(const std::vector<std::string>& parts, std::size_t index)
{
    return index < parts.size() ? parts[index] : std::string();
}

}  // namespace arhunt::window_text
