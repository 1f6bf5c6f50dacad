// Drawing onto the renderer's target, and transparent canvases that copy only what was drawn.
//
// A transparent canvas (the town's upper layers) notes which cells of a 32-pixel grid anything
// was drawn into since it was cleared; drawing the canvas copies those cells only, run by run
// along each row. A pixel never drawn stays fully transparent, and blending it changes nothing,
// so the picture is the same as copying the whole canvas. Every drawing of the backend goes
// through the functions below, which note the rectangle they may change; the test
// SdlDrawingGoesThroughCanvases checks that no other file calls SDL's drawing functions.
// VELTRASK_NO_CANVAS_CELLS=1 keeps no cells: every canvas is then copied whole.
#include "platform/sdl/backend.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace platform::sdl {
namespace {

constexpr int CanvasCell = 32;

struct Cells {
    int width = 0, height = 0;
    int columns = 0, rows = 0;
    std::vector<bool> drawn;  // row by row
};
std::unordered_map<SDL_Texture*, Cells> gCanvases;  // transparent canvases by texture
Cells* gTarget = nullptr;  // the cells of the canvas being drawn into; nullptr otherwise

// Marks the cells from the first to the last the area touches, within the grid.
void note(const SDL_Rect& area) {
    if (!gTarget || area.w <= 0 || area.h <= 0) return;
    const auto span = [](int from, int length, int cells) {
        const long long first = std::clamp<long long>(from / CanvasCell - (from < 0 ? 1 : 0), 0, cells);
        const long long last = std::clamp<long long>((static_cast<long long>(from) + length - 1) / CanvasCell, -1, cells - 1);
        return std::pair<int, int>{static_cast<int>(first), static_cast<int>(last)};
    };
    const auto [c1, c2] = span(area.x, area.w, gTarget->columns);
    const auto [r1, r2] = span(area.y, area.h, gTarget->rows);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) gTarget->drawn[static_cast<std::size_t>(r * gTarget->columns + c)] = true;
}

}  // namespace

void keepCanvasCells(SDL_Texture* canvas, int width, int height) {
    if (!backend().canvasCells) return;
    Cells& cells = gCanvases[canvas];
    cells.width = width;
    cells.height = height;
    cells.columns = (width + CanvasCell - 1) / CanvasCell;
    cells.rows = (height + CanvasCell - 1) / CanvasCell;
    cells.drawn.assign(static_cast<std::size_t>(cells.columns) * static_cast<std::size_t>(cells.rows), false);
}

void forgetCanvases() {
    gCanvases.clear();
    gTarget = nullptr;
}

bool setDrawTarget(SDL_Texture* canvas) {
    SDL_Renderer* renderer = backend().renderer;
    gTarget = nullptr;
    if (!renderer || SDL_SetRenderTarget(renderer, canvas) != 0) return false;
    if (const auto found = gCanvases.find(canvas); canvas && found != gCanvases.end()) gTarget = &found->second;
    return true;
}

void clearTarget(Colour colour, int alpha) {
    SDL_Renderer* renderer = backend().renderer;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, static_cast<Uint8>(alpha));
    SDL_RenderClear(renderer);
    if (gTarget) std::fill(gTarget->drawn.begin(), gTarget->drawn.end(), alpha != 0);
}

void copyToTarget(SDL_Texture* texture, const SDL_Rect* from, const SDL_Rect& to, bool mirrored) {
    SDL_Renderer* renderer = backend().renderer;
    note(to);
    if (mirrored)
        SDL_RenderCopyEx(renderer, texture, from, &to, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
    else
        SDL_RenderCopy(renderer, texture, from, &to);
}

void boxOnTarget(const SDL_Rect& box, bool filled) {
    SDL_Renderer* renderer = backend().renderer;
    note(box);
    if (filled)
        SDL_RenderFillRect(renderer, &box);
    else
        SDL_RenderDrawRect(renderer, &box);
}

bool copyCanvas(SDL_Texture* canvas, const SDL_Rect& source, int x, int y) {
    const auto found = gCanvases.find(canvas);
    if (found == gCanvases.end()) return false;
    const Cells& cells = found->second;
    if (source.x != 0 || source.y != 0 || source.w != cells.width || source.h != cells.height) return false;
    note(SDL_Rect{x, y, source.w, source.h});
    SDL_Renderer* renderer = backend().renderer;
    for (int row = 0; row < cells.rows; ++row) {
        const auto cell = [&](int c) { return cells.drawn[static_cast<std::size_t>(row * cells.columns + c)]; };
        for (int column = 0; column < cells.columns;) {
            if (!cell(column)) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < cells.columns && cell(column)) ++column;
            SDL_Rect from{first * CanvasCell, row * CanvasCell, (column - first) * CanvasCell, CanvasCell};
            from.w = std::min(from.w, cells.width - from.x);
            from.h = std::min(from.h, cells.height - from.y);
            const SDL_Rect to{x + from.x, y + from.y, from.w, from.h};
            SDL_RenderCopy(renderer, canvas, &from, &to);
        }
    }
    return true;
}

}  // namespace platform::sdl
