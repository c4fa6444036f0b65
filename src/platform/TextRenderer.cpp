// Text layout and rendering on SDL_ttf. One mutex covers the font cache and every FreeType call,
// since the library shares state between fonts.
#include "platform/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/Error.h"

namespace platform {

namespace {

// Open fonts by (file, pixel size, bold) for drawing, and one unscaled face per file for measuring.
// Closed when the program ends, or by closeFonts().
struct FontCache {
    std::mutex mutex;
    std::map<std::tuple<std::string, int, bool>, TTF_Font*> fonts;
    FT_Library library = nullptr;
    std::map<std::string, FT_Face> faces;

    void closeAll() {
        for (auto& [key, font] : fonts)
            TTF_CloseFont(font);
        fonts.clear();
        for (auto& [file, face] : faces)
            FT_Done_Face(face);
        faces.clear();
    }
    ~FontCache() {
        closeAll();
        if (library) FT_Done_FreeType(library);
        if (TTF_WasInit()) TTF_Quit();
    }
};
FontCache cache;

FT_Face openFace(const std::string& file) {
    if (!cache.library && FT_Init_FreeType(&cache.library) != 0) throw Error("Cannot start the font library");
    auto it = cache.faces.find(file);
    if (it != cache.faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(cache.library, file.c_str(), 0, &face) != 0 || face->units_per_EM == 0) {
        if (face) FT_Done_Face(face);
        throw Error("Cannot open font: " + file);
    }
    cache.faces.emplace(file, face);
    return face;
}

TTF_Font* openFont(const TextFormat& format) {
    if (!TTF_WasInit() && TTF_Init() != 0)
        throw Error(std::string("Cannot start the font library: ") + TTF_GetError());
    int size = std::max(1, static_cast<int>(std::lround(format.size)));
    auto key = std::make_tuple(format.font, size, format.bold);
    auto it = cache.fonts.find(key);
    if (it != cache.fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(format.font.c_str(), size);
    if (font == nullptr) throw Error("Cannot open font: " + format.font + " (" + TTF_GetError() + ")");
    if (format.bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    cache.fonts.emplace(key, font);
    return font;
}

// The UTF-8 text cut into code points (each kept as its bytes). Malformed bytes stand alone.
std::vector<std::string> codePoints(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
        if (i + n > s.size()) n = 1;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) n = 1;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// The code point of one UTF-8 sequence as codePoints() cuts them (a stray byte stands for itself).
FT_ULong decode(const std::string& cp) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(cp[i]); };
    switch (cp.size()) {
    case 2:
        return ((b(0) & 0x1Fu) << 6) | (b(1) & 0x3Fu);
    case 3:
        return ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
    case 4:
        return ((b(0) & 0x07u) << 18) | ((b(1) & 0x3Fu) << 12) | ((b(2) & 0x3Fu) << 6) | (b(3) & 0x3Fu);
    default:
        return b(0);
    }
}

// Text measures from the font file's own design units, never from hinted or rasterised glyphs: the
// width of a text is the sum of its glyphs' advances and kerning pairs scaled to the pixel size
// (plus the letter spacing, and a fixed widening per glyph for synthesised bold). The same font
// file gives the same widths, and so the same line breaks, on every machine, whatever the font
// library's version or hinting.
struct Measurer {
    FT_Face face;
    double size;
    bool bold;
    double letterSpacing;

    double units(FT_Pos v) const { return static_cast<double>(v) * size / face->units_per_EM; }
    double lineHeight() const { return std::ceil(units(face->ascender - face->descender)); }
    double ascent() const { return std::ceil(units(face->ascender)); }

    double width(const std::string& s) const {
        if (s.empty()) return 0;
        const auto cps = codePoints(s);
        FT_Pos total = 0;
        FT_UInt previous = 0;
        for (const auto& cp : cps) {
            const FT_UInt glyph = FT_Get_Char_Index(face, decode(cp));
            if (previous != 0 && glyph != 0 && FT_HAS_KERNING(face)) {
                FT_Vector kern{0, 0};
                if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &kern) == 0) total += kern.x;
            }
            if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) == 0) total += face->glyph->advance.x;
            previous = glyph;
        }
        const double n = static_cast<double>(cps.size());
        return units(total) + (bold ? n * size / 24 : 0) + letterSpacing * (n - 1);
    }
};

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Greedy word wrap of one paragraph (no newlines in it).
void wrap(const Measurer& m, const std::string& paragraph, double box, std::vector<std::string>& lines) {
    std::vector<std::string> words;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= paragraph.size(); ++i)
        if (i == paragraph.size() || paragraph[i] == ' ') {
            words.push_back(paragraph.substr(start, i - start));
            start = i + 1;
        }
    std::string line;
    bool started = false;
    // Starts a line with `word`, first moving any part of it too wide for a line onto lines of its own.
    auto begin = [&](std::string word) {
        while (m.width(word) > box) {
            auto cps = codePoints(word);
            if (cps.size() <= 1) break;
            std::string head = cps[0];
            std::size_t k = 1;
            while (k < cps.size() && m.width(head + cps[k]) <= box)
                head += cps[k++];
            lines.push_back(head);
            word = word.substr(head.size());
        }
        line = word;
        started = true;
    };
    for (const auto& word : words) {
        if (!started) {
            begin(word);
            continue;
        }
        std::string candidate = line + " " + word;
        if (m.width(trimRight(candidate)) <= box || word.empty()) {
            line = std::move(candidate);
        } else {
            lines.push_back(trimRight(line));
            begin(word);
        }
    }
    lines.push_back(started ? line : std::string());
}

TextLayout doLayout(const std::string& text, const TextFormat& format, double boxWidth, bool wordWrap,
                    bool withBitmap) {
    std::lock_guard<std::mutex> lock(cache.mutex);
    TTF_Font* font = openFont(format);
    Measurer m{openFace(format.font), std::max(1.0, std::round(format.size)), format.bold,
               format.letterSpacing};
    TextLayout out;
    double fontHeight = m.lineHeight();
    out.lineHeight = fontHeight + format.leading;
    out.ascent = m.ascent();
    if (text.empty()) return out;

    // Paragraphs at every newline: "\r\n", "\n" or a lone "\r".
    std::vector<std::string> paragraphs{""};
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            paragraphs.emplace_back();
        } else {
            paragraphs.back() += c;
        }
    }
    for (const auto& p : paragraphs) {
        if (wordWrap && boxWidth > 0)
            wrap(m, p, boxWidth, out.lines);
        else
            out.lines.push_back(p);
    }

    for (const auto& line : out.lines) {
        out.lineWidths.push_back(m.width(line));
        out.textWidth = std::max(out.textWidth, out.lineWidths.back());
    }
    double n = static_cast<double>(out.lines.size());
    out.textHeight = std::max(0.0, n * fontHeight + (n - 1) * format.leading);
    double area = boxWidth > 0 ? boxWidth : out.textWidth;
    for (double w : out.lineWidths) {
        double x = 0;
        if (format.align == TextAlign::Center) x = std::round((area - w) / 2);
        if (format.align == TextAlign::Right) x = std::round(area - w);
        out.lineX.push_back(std::max(0.0, x));
    }
    if (!withBitmap) return out;

    // Drawn glyphs are hinted and may reach a pixel or two past the measured width and height;
    // room for that keeps their edges.
    const double drawnSlack = boxWidth > 0 ? 0 : 2;
    int bw = static_cast<int>(std::ceil(std::max(area, out.textWidth) + drawnSlack));
    int bh = static_cast<int>(
        std::ceil(std::max(out.textHeight, fontHeight) + std::max(0.0, TTF_FontHeight(font) - fontHeight)));
    out.bitmap = BitmapData(std::min(bw, BitmapData::maxSide), std::min(bh, BitmapData::maxSide), true, 0);
    std::uint8_t colour[4];
    BitmapData::premultiply(0xFF000000u | format.color, colour);

    // Blends a white-on-transparent glyph surface in the text colour at (x, y).
    auto blit = [&](SDL_Surface* rendered, int x, int y) {
        if (rendered == nullptr) return;
        SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (s == nullptr) return;
        SDL_LockSurface(s);
        BitmapData& bmp = out.bitmap;
        for (int sy = 0; sy < s->h; ++sy) {
            int dy = y + sy;
            if (dy < 0 || dy >= bmp.height()) continue;
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::size_t>(sy) * s->pitch);
            for (int sx = 0; sx < s->w; ++sx) {
                int dx = x + sx;
                unsigned a = row[sx] >> 24;
                if (a == 0 || dx < 0 || dx >= bmp.width()) continue;
                std::uint8_t* d = bmp.data() + (static_cast<std::size_t>(dy) * bmp.width() + dx) * 4;
                for (int k = 0; k < 4; ++k) {
                    unsigned src = (colour[k] * a + 127) / 255;
                    d[k] = static_cast<std::uint8_t>(src + (d[k] * (255 - a) + 127) / 255);
                }
            }
        }
        SDL_UnlockSurface(s);
        SDL_FreeSurface(s);
    };
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        const std::string& line = out.lines[i];
        if (line.empty()) continue;
        int x = static_cast<int>(out.lineX[i]),
            y = static_cast<int>(std::lround(static_cast<double>(i) * out.lineHeight));
        if (format.letterSpacing == 0) {
            blit(TTF_RenderUTF8_Blended(font, line.c_str(), white), x, y);
            continue;
        }
        double pen = x;
        for (const auto& cp : codePoints(line)) {
            if (cp != " ")
                blit(TTF_RenderUTF8_Blended(font, cp.c_str(), white), static_cast<int>(std::lround(pen)), y);
            pen += m.width(cp) + format.letterSpacing;
        }
    }
    out.bitmap.touch();
    return out;
}

} // namespace

TextLayout TextRenderer::layout(const std::string& utf8, const TextFormat& format, double boxWidth,
                                bool wordWrap) {
    return doLayout(utf8, format, boxWidth, wordWrap, false);
}

TextLayout TextRenderer::render(const std::string& utf8, const TextFormat& format, double boxWidth,
                                bool wordWrap) {
    return doLayout(utf8, format, boxWidth, wordWrap, true);
}

void TextRenderer::closeFonts() {
    std::lock_guard<std::mutex> lock(cache.mutex);
    cache.closeAll();
}

} // namespace platform
