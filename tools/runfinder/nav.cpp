#include "nav.h"

#include <algorithm>
#include <cstdlib>
#include <queue>
#include <utility>

#include "stage/stagemap.h"

namespace {

constexpr int32_t kPerCell = kCellSize / kNavStep;
constexpr int32_t kBreakCost = 40;  // extra per grid step: breaking a block costs time
constexpr int32_t kStepCost = 16;
constexpr int32_t kUpCost = 24;     // climbing takes jumps

// Extra cost of entering a node of this cell, or -1 when it cannot be entered.
int32_t cellCost(uint32_t w, uint32_t openDoorKinds) {
    if (w & kTileDamage) return -1;
    if (!(w & kTileWall)) return 0;
    const int32_t g = tileGraphic(w);
    if (isLockedDoorGraphic(g)) return (openDoorKinds >> (g - kGraphicFirstDoor)) & 1u ? 0 : -1;
    if (w & kTileBreak) return kBreakCost;
    return -1;
}

}  // namespace

void buildNavField(const int32_t* map, const std::vector<NavTarget>& targets, uint32_t openDoorKinds, NavField* out) {
    const int32_t w = map[kHdrWidth];
    const int32_t h = map[kHdrHeight];
    out->cols = w * kPerCell;
    out->rows = h * kPerCell;
    const size_t n = static_cast<size_t>(out->cols) * static_cast<size_t>(out->rows);
    out->dist.assign(n, kNavFar);
    std::vector<int32_t> extra(n, -1);
    for (int32_t r = 0; r < out->rows; ++r) {
        for (int32_t c = 0; c < out->cols; ++c) {
            const uint32_t word = static_cast<uint32_t>(map[kMapHeaderWords + (r / kPerCell) * w + c / kPerCell]);
            extra[static_cast<size_t>(r) * out->cols + c] = cellCost(word, openDoorKinds);
        }
    }
    using Item = std::pair<int32_t, int32_t>;  // distance, node
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    for (const NavTarget& t : targets) {
        const int32_t c = t.x / kNavStep;
        const int32_t r = t.y / kNavStep;
        if (c < 0 || r < 0 || c >= out->cols || r >= out->rows) continue;
        const int32_t node = r * out->cols + c;
        out->dist[node] = 0;
        open.push({0, node});
    }
    while (!open.empty()) {
        const auto [d, node] = open.top();
        open.pop();
        if (d > out->dist[node]) continue;
        const int32_t r = node / out->cols;
        const int32_t c = node % out->cols;
        // Searching outward from the target: stepping from node to a
        // neighbour below it means the player climbs up to reach node.
        const int32_t dr[4] = {0, 0, -1, 1};
        const int32_t dc[4] = {-1, 1, 0, 0};
        for (int k = 0; k < 4; ++k) {
            const int32_t nr = r + dr[k];
            const int32_t nc = c + dc[k];
            if (nr < 0 || nc < 0 || nr >= out->rows || nc >= out->cols) continue;
            const int32_t next = nr * out->cols + nc;
            const int32_t e = extra[next];
            if (e < 0) continue;
            const int32_t cost = (dr[k] == 1 ? kUpCost : kStepCost) + e;
            if (d + cost < out->dist[next]) {
                out->dist[next] = d + cost;
                open.push({d + cost, next});
            }
        }
    }
}

int32_t navDistance(const NavField& f, int32_t x, int32_t y) {
    if (x < 0 || y < 0) return kNavFar;
    const int32_t c = x / kNavStep;
    const int32_t r = y / kNavStep;
    if (c >= f.cols || r >= f.rows) return kNavFar;
    return f.dist[static_cast<size_t>(r) * f.cols + c];
}

namespace {

struct CellView {
    const int32_t* map;
    int32_t w, h;
    uint32_t doors;
    uint32_t word(int32_t c, int32_t r) const {
        if (c < 0 || r < 0 || c >= w || r >= h) return kTileWall;
        return static_cast<uint32_t>(map[kMapHeaderWords + r * w + c]);
    }
    // The player can be in the cell (breaking or opening it if need be).
    bool open(int32_t c, int32_t r) const { return cellCost(word(c, r), doors) >= 0; }
    bool solid(int32_t c, int32_t r) const { return (word(c, r) & kTileWall) != 0; }
    int32_t enterCost(int32_t c, int32_t r) const {
        const uint32_t w0 = word(c, r);
        return (w0 & kTileWall) ? 160 : 0;  // a block broken or a door opened on the way
    }
};

constexpr int32_t kWalkCost = 64;
constexpr int32_t kJumpCost = 48;
constexpr int32_t kClimbRowCost = 900;  // the straight climb a lift gives

}  // namespace

void buildNavGraph(const int32_t* map, uint32_t openDoorKinds, NavGraph* g) {
    CellView v{map, map[kHdrWidth], map[kHdrHeight], openDoorKinds};
    g->width = v.w;
    g->height = v.h;
    const size_t n = static_cast<size_t>(v.w) * static_cast<size_t>(v.h);
    g->standable.assign(n, 0);
    g->into.assign(n, {});
    auto index = [&](int32_t c, int32_t r) { return r * v.w + c; };
    auto standable = [&](int32_t c, int32_t r) {
        return c >= 0 && r >= 0 && c < v.w && r < v.h && v.open(c, r) && v.solid(c, r + 1);
    };
    for (int32_t r = 0; r < v.h; ++r)
        for (int32_t c = 0; c < v.w; ++c) g->standable[index(c, r)] = standable(c, r) ? 1 : 0;
    auto edge = [&](int32_t fc, int32_t fr, int32_t tc, int32_t tr, int32_t cost) {
        g->into[index(tc, tr)].push_back({index(fc, fr), cost});
    };
    // Moving floors from the stage's markers. A lift (crusher platform) is
    // somewhere between its home and the floor it comes down on: the player
    // may stand in its two columns at any of those heights and rides up a
    // row in about 64 frames. A sinking slab is a floor at its top.
    std::vector<std::pair<int32_t, int32_t>> rides;  // (col, row) pairs riding up into the row above
    for (int32_t r = 0; r < v.h; ++r) {
        for (int32_t c = 0; c < v.w; ++c) {
            const uint32_t word = v.word(c, r);
            if (!(word & kTileEnemy)) continue;
            const int32_t type = tileParamSigned(word);
            if (type == 0x13 && r >= 1 && v.open(c, r - 1)) g->standable[index(c, r - 1)] = 1;
            if (type != 0x0C && type != 0x26 && type != 0x2A) continue;
            int32_t k = r + 1;
            while (k < v.h && !(v.word(c, k) & (kTileWall | kTileFake))) ++k;
            for (int32_t row = std::max(0, r - 1); row <= k - 1 && row < v.h; ++row) {
                for (int32_t col : {c, c + 1}) {
                    if (col >= v.w || !v.open(col, row) || (v.word(col, row) & kTileWall)) continue;
                    g->standable[index(col, row)] = 1;
                    if (row > std::max(0, r - 1)) rides.push_back({col, row});
                }
            }
        }
    }
    for (const auto& [c, r] : rides)
        if (g->standable[index(c, r - 1)]) edge(c, r, c, r - 1, 200);
    // Lands from (c, r) falling down column c: the standable cell reached, or -1.
    auto fallFrom = [&](int32_t c, int32_t r, int32_t* rows) -> int32_t {
        for (int32_t k = r; k < v.h; ++k) {
            if (!v.open(c, k)) return -1;
            if ((v.word(c, k) & kTileDamage)) return -1;
            if (g->standable[index(c, k)]) {
                *rows = k - r;
                return k;
            }
        }
        return -1;
    };
    for (int32_t r = 0; r < v.h; ++r) {
        for (int32_t c = 0; c < v.w; ++c) {
            if (!g->standable[index(c, r)]) continue;
            // Walk or step off an edge.
            for (int32_t dc : {-1, 1}) {
                const int32_t nc = c + dc;
                if (!v.open(nc, r)) continue;
                int32_t rows = 0;
                const int32_t lr = fallFrom(nc, r, &rows);
                if (lr >= 0) edge(c, r, nc, lr, kWalkCost + v.enterCost(nc, r) + 16 * rows);
            }
            // Jumps: up two rows and a little across, or far across and down.
            const bool headroom = v.open(c, r - 1) && !(v.word(c, r - 1) & kTileWall);
            if (!headroom) continue;
            for (int32_t dy = -2; dy <= 4; ++dy) {
                const int32_t reach = dy <= -2 ? 2 : (dy <= 0 ? 3 : 3 + dy / 2);
                for (int32_t dx = -reach; dx <= reach; ++dx) {
                    if (dx == 0 && dy >= 0) continue;
                    const int32_t tc = c + dx;
                    const int32_t tr = r + dy;
                    if (tc < 0 || tr < 0 || tc >= v.w || tr >= v.h || !g->standable[index(tc, tr)]) continue;
                    // The arc: up column c to the top row, across, down column tc.
                    const int32_t top = dy < 0 ? tr : r - 1;
                    bool clear = true;
                    for (int32_t k = r - 1; k >= top && clear; --k) clear = v.open(c, k) && !(v.word(c, k) & kTileDamage);
                    const int32_t step = dx > 0 ? 1 : -1;
                    for (int32_t k = c; dx != 0 && k != tc + step && clear; k += step)
                        clear = v.open(k, top) && !(v.word(k, top) & kTileDamage);
                    for (int32_t k = top; k <= tr && clear; ++k) clear = v.open(tc, k) && !(v.word(tc, k) & kTileDamage);
                    if (!clear) continue;
                    const int32_t cost = kJumpCost + kWalkCost * std::abs(dx) + (dy < 0 ? 96 * -dy : 16 * dy);
                    edge(c, r, tc, tr, cost);
                }
            }
            // The dear straight climb (lifts): open column up to a standable cell
            // at most two columns aside.
            for (int32_t k = r - 1; k >= 0 && v.open(c, k) && !(v.word(c, k) & kTileWall); --k) {
                if (r - k < 3) continue;
                for (int32_t dx = -2; dx <= 2; ++dx) {
                    const int32_t tc = c + dx;
                    if (tc >= 0 && tc < v.w && g->standable[index(tc, k)])
                        edge(c, r, tc, k, kClimbRowCost * (r - k) + kWalkCost * std::abs(dx));
                }
            }
        }
    }
}

void graphDistances(const NavGraph& g, const std::vector<int32_t>& targets, std::vector<int32_t>* dist) {
    dist->assign(g.standable.size(), kNavFar);
    using Item = std::pair<int32_t, int32_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    for (int32_t t : targets) {
        if (t < 0 || t >= static_cast<int32_t>(dist->size())) continue;
        (*dist)[t] = 0;
        open.push({0, t});
    }
    while (!open.empty()) {
        const auto [d, node] = open.top();
        open.pop();
        if (d > (*dist)[node]) continue;
        for (const auto& [from, cost] : g.into[node]) {
            if (d + cost < (*dist)[from]) {
                (*dist)[from] = d + cost;
                open.push({d + cost, from});
            }
        }
    }
}

int32_t standingCellFor(const NavGraph& g, int32_t x, int32_t y) {
    if (x < 0 || y < 0) return -1;
    const int32_t c = x / kCellSize;
    const int32_t r = y / kCellSize;
    for (int32_t k = r; k <= r + 2 && k < g.height; ++k) {
        if (c >= g.width) return -1;
        if (g.standable[k * g.width + c]) return k * g.width + c;
    }
    return -1;
}

int32_t graphDistanceAt(const NavGraph& g, const std::vector<int32_t>& dist, int32_t x, int32_t footY) {
    if (x < 0 || footY < 1) return kNavFar;
    const int32_t c = x / kCellSize;
    const int32_t r = (footY - 1) / kCellSize;
    if (c >= g.width || r >= g.height) return kNavFar;
    int32_t here = dist[r * g.width + c];
    if (!g.standable[r * g.width + c] || here >= kNavFar) {
        // Standing on something that moves (a lift, a platform actor): judge
        // by the ground cells within reach.
        int32_t best = kNavFar;
        for (int32_t dy = -2; dy <= 2; ++dy)
            for (int32_t dx = -2; dx <= 2; ++dx) {
                const int32_t nc = c + dx, nr = r + dy;
                if (nc < 0 || nr < 0 || nc >= g.width || nr >= g.height) continue;
                const int32_t d = dist[nr * g.width + nc];
                if (!g.standable[nr * g.width + nc] || d >= kNavFar) continue;
                best = std::min(best, d + 100 + 64 * std::abs(dx) + (dy < 0 ? 96 * -dy : 32 * dy));
            }
        return best;
    }
    const int32_t centre = c * kCellSize + kCellSize / 2;
    const int32_t nc = x < centre ? c - 1 : c + 1;
    int32_t there = here;
    if (nc >= 0 && nc < g.width && dist[r * g.width + nc] < kNavFar) there = dist[r * g.width + nc];
    const int32_t off = std::abs(x - centre);
    return here + (there - here) * off / kCellSize;
}
