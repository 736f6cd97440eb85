#include "search.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <unordered_map>

#include "actors/player.h"
#include "sim.h"

namespace {

constexpr uint32_t kPadDown = 0x1;
constexpr uint32_t kPadLeft = 0x2;
constexpr uint32_t kPadRight = 0x4;
constexpr uint32_t kPadJump = 0x10;
constexpr uint32_t kPadAttack = 0x20;

// An action holds `held` for the whole chunk and adds ATTACK on its first
// frame only (a fresh press; holding ATTACK would not swing again).
struct Action {
    uint32_t held;
    bool attack;
    int32_t attackFrame = 0;  // frame of the chunk on which ATTACK is pressed
};
constexpr Action kActions[] = {
    {0, false},
    {kPadRight, false},
    {kPadLeft, false},
    {kPadRight | kPadJump, false},
    {kPadLeft | kPadJump, false},
    {kPadJump, false},
    {0, true},
    {kPadRight, true},
    {kPadLeft, true},
    {kPadRight | kPadJump, true},
    {kPadLeft | kPadJump, true},
    {kPadDown, false},
    {kPadDown | kPadJump, false},
    // Crouch first, then swing: a crouching attack, kept low (it strikes a
    // standing fighter's legs, under its guard).
    {kPadDown, true, 1},
};
constexpr int kActionCount = sizeof(kActions) / sizeof(kActions[0]);

uint32_t actionPad(int action, int frameInChunk) {
    const Action& a = kActions[action];
    return a.held | ((a.attack && frameInChunk == a.attackFrame) ? kPadAttack : 0u);
}

// Item kinds the score looks for.
constexpr int32_t kItemMeat = 2;
constexpr int32_t kItemGoal = 5;

// Cells of the pristine map that matter to the score.
struct StageFacts {
    std::vector<int32_t> keyCells;   // word indices
    std::vector<int32_t> doorCells;
    std::vector<int32_t> goalCells;
    std::vector<int32_t> meatCells;  // breakable cells that release meat
    int32_t width = 0;
};

StageFacts readFacts() {
    StageFacts f;
    f.width = pristineMap[kHdrWidth];
    const int32_t cells = pristineMap[kHdrWidth] * pristineMap[kHdrHeight];
    for (int32_t i = 0; i < cells && i < kMapMaxCells; ++i) {
        const int32_t g = tileGraphic(static_cast<uint32_t>(pristineMap[kMapHeaderWords + i]));
        if (isKeyGraphic(g)) f.keyCells.push_back(kMapHeaderWords + i);
        if (isLockedDoorGraphic(g)) f.doorCells.push_back(kMapHeaderWords + i);
        if (g == kGraphicGoal) f.goalCells.push_back(kMapHeaderWords + i);
        const uint32_t w = static_cast<uint32_t>(pristineMap[kMapHeaderWords + i]);
        if ((w & kTileBreak) && (w & kTileItem) && tileParam(w) == kItemMeat) f.meatCells.push_back(kMapHeaderWords + i);
    }
    return f;
}

NavTarget cellCentre(const StageFacts& f, int32_t word) {
    const int32_t i = word - kMapHeaderWords;
    return NavTarget{(i % f.width) * kCellSize + kCellSize / 2, (i / f.width) * kCellSize + kCellSize / 2};
}

// Distance fields are few (one per set of keys left and doors passable), so
// they are built on first use and kept. The gravity-aware graph decides;
// the plain field only ranks states the graph cannot place.
class FieldCache {
public:
    int32_t distance(const std::string& key, const std::vector<NavTarget>& targets, uint32_t doors, int32_t x,
                     int32_t footY) {
        Entry& e = entry(key, targets, doors);
        const int32_t d = graphDistanceAt(graph(doors), e.graphDist, x, footY);
        if (d < kNavFar) return d;
        const int32_t coarse = navDistance(e.field, x, footY - 32);
        return coarse >= kNavFar ? kNavFar : 50000 + coarse;
    }

private:
    struct Entry {
        NavField field;
        std::vector<int32_t> graphDist;
    };
    const NavGraph& graph(uint32_t doors) {
        auto it = graphs_.find(doors);
        if (it != graphs_.end()) return *it->second;
        auto g = std::make_unique<NavGraph>();
        buildNavGraph(pristineMap, doors, g.get());
        const NavGraph& ref = *g;
        graphs_.emplace(doors, std::move(g));
        return ref;
    }
    Entry& entry(const std::string& key, const std::vector<NavTarget>& targets, uint32_t doors) {
        auto it = entries_.find(key);
        if (it != entries_.end()) return *it->second;
        auto e = std::make_unique<Entry>();
        buildNavField(pristineMap, targets, doors, &e->field);
        const NavGraph& g = graph(doors);
        std::vector<int32_t> cells;
        for (const NavTarget& t : targets) {
            const int32_t cell = standingCellFor(g, t.x, t.y);
            if (cell >= 0) cells.push_back(cell);
        }
        graphDistances(g, cells, &e->graphDist);
        Entry& ref = *e;
        entries_.emplace(key, std::move(e));
        return ref;
    }
    std::map<uint32_t, std::unique_ptr<NavGraph>> graphs_;
    std::map<std::string, std::unique_ptr<Entry>> entries_;
};

struct Eval {
    bool alive = true;
    bool cleared = false;
    int32_t clearFrame = 0;
    double score = 0;
    int64_t bucket = 0;
    int32_t viaPhase = 0;
};

int32_t bossHitPoints(bool* present, int32_t* x, int32_t* y) {
    int32_t total = 0;
    *present = false;
    for (int s = 0; s < kActorSlots; ++s) {
        if (!(actor[fKind][s] & kActiveBit) || s == playerSlot) continue;
        if (!(actor[fFlags][s] & kActBoss)) continue;
        *present = true;
        *x = actor[fPosX][s];
        *y = actor[fPosY][s];
        total += std::max(0, actor[fHp][s]);
    }
    return total;
}

// The final boss and its orbs. Its guard covers all but the bottom 32 rows
// of its body, so only a crouching attack on a grounded, slowed fighter
// bites; in its last form only the orbs it releases can hurt it.
constexpr int32_t kFinalBossKind = 0x2017;
constexpr int32_t kOrbKind = 0x2024;

struct FinalBossView {
    bool present = false;
    int32_t x = 0, y = 0;
    bool open = false;        // can be struck by a crouching attack now
    bool guarded = false;     // a blow just landed on its guard
    int32_t orbDamage = 0;    // hit points taken off the orbs alive now
    bool orb = false;         // nearest orb
    int32_t orbX = 0, orbY = 0;
    int32_t state = 0;        // its behaviour state (3: lunging)
    int32_t counter = 0;      // frames in that state
    bool airborne = false;
    int32_t landX = 0;        // where it will come down, when airborne
};

// In the air the fighter first spends its sideways speed (one step every
// six frames), and at the top of a leap it sets off toward the player at
// ten: where it lands is known long before it lands. On the hardest tier it
// lunges only when it lands 180 to 319 pixels from the player, so the
// player must be there when it lands.
int32_t finalBossLandingX(int32_t x, int32_t vx, int32_t vy, int32_t px) {
    const int32_t v = std::abs(vx);
    int32_t land = x + (vx > 0 ? 1 : -1) * 3 * v * (v + 1);
    if (vx == 0 && vy < 0) land = x + (x < px ? 1 : -1) * 330;
    return std::clamp(land, 96, 1184);
}

FinalBossView viewFinalBoss(int32_t px) {
    FinalBossView v;
    int32_t best = kNavFar;
    for (int s = 0; s < kActorSlots; ++s) {
        if (!(actor[fKind][s] & kActiveBit) || s == playerSlot) continue;
        if (actor[fKind][s] == kFinalBossKind && actor[fHp][s] > 0) {
            v.present = true;
            v.x = actor[fPosX][s];
            v.y = actor[fPosY][s];
            v.airborne = !isSolidAt(v.x, v.y + 55);
            v.open = actor[fBoxW][s] > 0 && actor[fAreaH][s] < actor[fBoxH][s] && !v.airborne;
            v.guarded = actor[fGuardHits][s] > 0;
            v.state = actor[fState][s];
            v.counter = actor[fParam1][s];
            v.landX = finalBossLandingX(v.x, actor[fVelX][s], actor[fVelY][s], px);
        } else if (actor[fKind][s] == kOrbKind) {
            v.orbDamage += 12 - std::max(0, actor[fHp][s]);
            if (actor[fHp][s] > 0 && std::abs(actor[fPosX][s] - px) < best) {
                best = std::abs(actor[fPosX][s] - px);
                v.orb = true;
                v.orbX = actor[fPosX][s];
                v.orbY = actor[fPosY][s];
            }
        }
    }
    return v;
}

// The first item of a kind lying on the field, at the height of the
// player's body centre.
bool itemOnField(int32_t kind, int32_t* x, int32_t* y) {
    for (int p = 0; p < kParticleSlots; ++p) {
        if (particle[pKind][p] == 3 && particle[pFlags][p] == kind) {
            *x = particle[pX][p];
            *y = particle[pY][p] - 16;
            return true;
        }
    }
    return false;
}

// Where the player comes down if the held buttons stay as they are: the
// score judges airborne states by their landing point, so a jump earns
// nothing until it leads somewhere.
struct Landing {
    int32_t x, y;
    bool hazard;  // a damage cell on the way down, or no floor at all
};

Landing projectLanding(uint32_t held) {
    int32_t x = playerField(fPosX);
    int32_t y = playerField(fPosY);
    const int32_t state = playerField(fState);
    const bool airborne = state == 4 || state == 5 || state == 8 || state == 11;
    if (!airborne) return Landing{x, y, false};
    int32_t vx = playerField(fVelX);
    int32_t vy = playerField(fVelY);
    int32_t t = playerField(fAux11);
    bool rising = state == 4 && (held & kPadJump);
    if (state == 4 && t < 5) vy = 0;
    const int32_t steer = state == 8 ? vx : (held & kPadLeft) ? -3 : (held & kPadRight) ? 3 : vx;
    const int32_t bottom = liveMap[kHdrHeight] * kCellSize + 64;
    for (int32_t i = 0; i < 240; ++i) {
        t += 1;
        if (state == 4 && t == 5) vy = -8;
        if (rising && t > 5) {
            if (t % 4 == 0 && vy < 8) vy += 1;
            if (vy >= 0 || isSolidAt(x - 8, y - 48) || isSolidAt(x + 8, y - 48)) {
                rising = false;
                vy = 0;
            }
        } else if (!rising && t >= 5) {
            if (t % 2 == 0 && vy < 12) vy += 1;
        }
        if (vx < steer) vx += 1;
        if (vx > steer) vx -= 1;
        x += vx;
        y += vy;
        if (vx != 0 && isSolidAt(x + (vx > 0 ? 16 : -16), y - 8)) x -= vx;
        if (cellAt(x, y - 32) & kTileDamage) return Landing{x, y, true};
        if (vy >= 0 && isSolidAt(x, y)) {
            while (y > 0 && isSolidAt(x, y)) y -= 1;
            return Landing{x, y, false};
        }
        if (y > bottom) break;
    }
    return Landing{x, y, true};
}

constexpr int32_t kLowHealth = 10;

class Scorer {
public:
    Scorer(const SearchOptions& o) : options_(o), facts_(readFacts()) {
        bool present = false;
        int32_t bx = 0, by = 0;
        bossStartHp_ = bossHitPoints(&present, &bx, &by);
        for (int s = 0; s < kActorSlots; ++s)
            if ((actor[fKind][s] & kActiveBit) && (actor[fFlags][s] & kActBoss)) bossStartHp_ = std::max(bossStartHp_, 160);
    }

    Eval evaluate(int32_t viaPhase, uint32_t held) {
        Eval e;
        e.viaPhase = viaPhase;
        const int32_t health = playerField(fAux7);
        const int32_t state = playerField(fState);
        const int32_t result = simResult();
        if (simClearFrame() > 0) {
            e.cleared = true;
            e.clearFrame = simClearFrame();
            e.score = 1e15 - e.clearFrame;
            return e;
        }
        if (health <= 0 || state == 10 || result == kStageGameOver || (result > 0 && !(result & kStageInterlude) &&
                                                                          result != kStageCleared)) {
            e.alive = false;
            return e;
        }
        // An airborne state is judged by the best of its landings: as it
        // steers now, or steering left or right from here on.
        const uint32_t jump = held & kPadJump;
        Landing landings[3] = {projectLanding(held), projectLanding(jump | kPadLeft), projectLanding(jump | kPadRight)};
        const int32_t choices = playerField(fState) == 4 || playerField(fState) == 5 ? 3 : 1;

        // Waypoints first, in order.
        while (e.viaPhase < static_cast<int32_t>(options_.via.size())) {
            const NavTarget& t = options_.via[e.viaPhase];
            const int32_t bodyX = playerField(fPosX);
            const int32_t bodyY = playerField(fPosY) - 32;
            if (bodyX / kCellSize == t.x / kCellSize && bodyY / kCellSize == t.y / kCellSize) {
                e.viaPhase += 1;
                continue;
            }
            break;
        }

        // Progress on the map: keys taken, doors opened.
        uint32_t doorKinds = 0;
        for (int k = 0; k < kKeyKinds; ++k)
            if (liveMap[kHdrKeyCount + k] > 0) doorKinds |= 1u << k;
        std::string keysLeftKey;
        std::vector<NavTarget> keysLeft;
        int32_t milestones = 0;
        for (int32_t w : facts_.keyCells) {
            if (isKeyGraphic(tileGraphic(static_cast<uint32_t>(liveMap[w])))) {
                keysLeft.push_back(cellCentre(facts_, w));
                keysLeftKey += std::to_string(w) + ",";
            } else {
                milestones += 1;
            }
        }
        std::string doorsKey;
        for (int32_t w : facts_.doorCells) {
            if (!isLockedDoorGraphic(tileGraphic(static_cast<uint32_t>(liveMap[w])))) {
                milestones += 1;
                doorsKey += std::to_string(w) + ",";
            }
        }

        bool bossPresent = false;
        int32_t bx = 0, by = 0;
        const int32_t bossHp = bossHitPoints(&bossPresent, &bx, &by);
        int32_t ix = 0, iy = 0;
        const bool item = itemOnField(kItemGoal, &ix, &iy);

        const FinalBossView finalBoss = viewFinalBoss(playerField(fPosX));
        int32_t mx = 0, my = 0;
        const bool meat = itemOnField(kItemMeat, &mx, &my);
        int32_t meatCell = -1;
        for (int32_t w : facts_.meatCells)
            if (static_cast<uint32_t>(liveMap[w]) & kTileItem) meatCell = w;
        const std::string doorSig = std::to_string(doorKinds) + "|" + doorsKey;
        auto distanceFrom = [&](int32_t px, int32_t py) {
            const int32_t bodyY = py - 32;
            int32_t dist = 0;
            if (e.viaPhase < static_cast<int32_t>(options_.via.size())) {
                const NavTarget& t = options_.via[e.viaPhase];
                dist = cache_.distance("via" + std::to_string(e.viaPhase) + "|" + doorSig, {t}, doorKinds, px, py);
                if (dist >= kNavFar) dist = std::abs(px - t.x) + std::abs(bodyY - t.y) + 100000;
            } else if (item) {
                dist = std::abs(px - ix) + std::abs(bodyY - iy);
            } else if (!facts_.goalCells.empty()) {
                std::vector<NavTarget> goals;
                for (int32_t w : facts_.goalCells) goals.push_back(cellCentre(facts_, w));
                dist = cache_.distance("goal|" + doorSig, goals, doorKinds, px, py);
                if (dist >= kNavFar && !keysLeft.empty())
                    dist = cache_.distance("keys|" + keysLeftKey + "|" + doorSig, keysLeft, doorKinds, px, py) + 3000;
                if (dist >= kNavFar) dist = cache_.distance("open", goals, 0x7F, px, py) + 6000;
                if (dist >= kNavFar) dist = 200000;
            } else if (finalBoss.present && health <= kLowHealth && (meat || meatCell >= 0)) {
                // The long last fight is lost on health: low on it, fetch
                // the meat, or stand within a swing of a cell that holds it.
                if (meat) {
                    dist = std::abs(px - mx) + std::abs(bodyY - my);
                } else {
                    const NavTarget c = cellCentre(facts_, meatCell);
                    const int32_t side = px < c.x ? -1 : 1;
                    dist = std::abs(px - (c.x + 110 * side)) + std::abs(bodyY - c.y);
                }
            } else if (finalBoss.present) {
                // Stand beside the fighter, within a crouching attack's reach,
                // or under the nearest orb; keep clear of it otherwise.
                if (finalBoss.orb) {
                    const int32_t side = px < finalBoss.orbX ? -1 : 1;
                    dist = std::abs(px - (finalBoss.orbX + 56 * side));
                } else {
                    const int32_t side = px < finalBoss.x ? -1 : 1;
                    // In its last form it calls an orb only when it lands
                    // 180 to 319 pixels from the player.
                    // On the hardest tier its dash is guarded throughout,
                    // so the first form is fought through its lunges, which
                    // it starts when it lands that far away too.
                    const bool lunges = bossPhase == 3 || (bossPhase == 0 && playerField(fTier) >= 2);
                    if (lunges && finalBoss.airborne && finalBoss.state == 1) {
                        const int32_t landSide = px < finalBoss.landX ? -1 : 1;
                        dist = std::abs(px - (finalBoss.landX + 250 * landSide));
                    } else {
                        const int32_t want = finalBoss.open ? 100 : lunges ? 250 : 150;
                        dist = std::abs(px - (finalBoss.x + want * side));
                    }
                }
            } else if (bossPresent) {
                const int32_t d = std::abs(px - bx) + std::abs(py - by);
                dist = d > 160 ? d - 160 : 0;
            }
            return dist;
        };
        int32_t dist = kNavFar;
        Landing landing = landings[0];
        for (int k = 0; k < choices; ++k) {
            const int32_t d = distanceFrom(landings[k].x, landings[k].y) + (landings[k].hazard ? 5000 : 0);
            if (d < dist) {
                dist = d;
                landing = landings[k];
            }
        }
        if (landing.hazard) dist -= 5000;
        e.score = 1e6 * e.viaPhase + 20000.0 * milestones - dist + 150.0 * health - (landing.hazard ? 5000.0 : 0.0);
        if (bossStartHp_ > 0) e.score += 300.0 * (bossStartHp_ - bossHp) + (bossPresent ? 0 : 5000.0);
        if (bossPhase > 0) e.score += 1000.0 * bossPhase;
        // A blow on its guard wastes its 20 frames of hit recovery and stops
        // the game for a moment; health counts for more in this long fight.
        e.score += 200.0 * finalBoss.orbDamage;
        // The health weight stays once the fighter is gone, or the blow
        // that defeats it would score as a loss.
        if (finalBoss.present) sawFinalBoss_ = true;
        if (sawFinalBoss_) e.score += 450.0 * health - (finalBoss.guarded ? 1500.0 : 0.0);

        const int32_t vy = playerField(fVelY);
        const int64_t air = state == 4 || state == 5 || state == 8 ? (vy < 0 ? 1 : 2) : 0;
        const int64_t attacking = playerField(fParam1) > 0 ? 1 : 0;
        const int64_t ax = playerField(fPosX) / 12;
        const int64_t ay = playerField(fPosY) / 12;
        e.bucket = ((((ax * 4096 + ay) * 4 + air) * 2 + attacking) * 64 + milestones) * 64 + e.viaPhase;
        e.bucket = e.bucket * 131 + bossHp / 4;
        return e;
    }

private:
    const SearchOptions& options_;
    StageFacts facts_;
    FieldCache cache_;
    int32_t bossStartHp_ = 0;
    bool sawFinalBoss_ = false;
};

struct History {
    int32_t parent;
    std::vector<uint32_t> pads;  // per pad read
};

struct Beam {
    std::unique_ptr<SimSnapshot> snap;
    int32_t history;  // index into the history list, -1 for the root
    int32_t viaPhase;
    double score;
};

struct Child {
    int32_t parent;  // beam index
    int32_t action;
    Eval eval;
};

// Plays one action from the current state; pads read are appended.
void playAction(int action, int32_t chunk, std::vector<uint32_t>* pads) {
    for (int32_t f = 0; f < chunk && !simFinished(); ++f) {
        const uint32_t pad = actionPad(action, f);
        const int32_t reads = simStep(pad);
        for (int32_t r = 0; r < std::max(1, reads); ++r) pads->push_back(pad);
        if (simClearFrame() > 0) break;
    }
}

std::vector<uint32_t> collectPads(const std::vector<History>& hist, int32_t index) {
    std::vector<std::vector<uint32_t>*> chain;
    std::vector<uint32_t> out;
    std::vector<int32_t> order;
    for (int32_t i = index; i >= 0; i = hist[i].parent) order.push_back(i);
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        out.insert(out.end(), hist[*it].pads.begin(), hist[*it].pads.end());
    return out;
}

}  // namespace

bool searchRun(const SearchOptions& o, const std::vector<uint32_t>& prefix, SearchResult* result) {
    Scorer scorer(o);
    std::vector<History> hist;
    std::vector<Beam> beam;
    {
        Beam root;
        root.snap = std::make_unique<SimSnapshot>();
        simSave(root.snap.get());
        root.history = -1;
        root.viaPhase = 0;
        root.score = 0;
        beam.push_back(std::move(root));
    }
    SimSnapshot scratch;
    const int32_t startFrame = stageLoop.frame;
    for (int32_t step = 0; stageLoop.frame - startFrame < o.maxFrames || step == 0; ++step) {
        std::vector<Child> children;
        children.reserve(beam.size() * kActionCount);
        for (size_t b = 0; b < beam.size(); ++b) {
            for (int a = 0; a < kActionCount; ++a) {
                simLoad(*beam[b].snap);
                std::vector<uint32_t> pads;
                playAction(a, o.chunk, &pads);
                Child c{static_cast<int32_t>(b), a, scorer.evaluate(beam[b].viaPhase, kActions[a].held)};
                if (c.eval.alive) children.push_back(c);
            }
        }
        if (children.empty()) {
            if (o.verbose) std::fprintf(stderr, "runfinder: every branch died at frame %d\n", stageLoop.frame);
            break;
        }
        std::stable_sort(children.begin(), children.end(),
                         [](const Child& a, const Child& b) { return a.eval.score > b.eval.score; });
        if (children.front().eval.cleared) {
            // The earliest clear among this step's children.
            const Child* best = &children.front();
            for (const Child& c : children)
                if (c.eval.cleared && c.eval.clearFrame < best->eval.clearFrame) best = &c;
            simLoad(*beam[best->parent].snap);
            History h{beam[best->parent].history, {}};
            playAction(best->action, o.chunk, &h.pads);
            hist.push_back(std::move(h));
            std::vector<uint32_t> pads = prefix;
            std::vector<uint32_t> found = collectPads(hist, static_cast<int32_t>(hist.size()) - 1);
            pads.insert(pads.end(), found.begin(), found.end());
            result->cleared = true;
            result->clearFrame = simClearFrame();
            result->pads = std::move(pads);
            return true;
        }
        // Keep the best child of each bucket, then the best buckets.
        std::unordered_map<int64_t, bool> seen;
        std::vector<Child> kept;
        for (const Child& c : children) {
            if (seen.count(c.eval.bucket)) continue;
            seen[c.eval.bucket] = true;
            kept.push_back(c);
            if (static_cast<int32_t>(kept.size()) >= o.beam) break;
        }
        std::vector<Beam> next;
        for (const Child& c : kept) {
            simLoad(*beam[c.parent].snap);
            History h{beam[c.parent].history, {}};
            playAction(c.action, o.chunk, &h.pads);
            hist.push_back(std::move(h));
            Beam nb;
            nb.snap = std::make_unique<SimSnapshot>();
            simSave(nb.snap.get());
            nb.history = static_cast<int32_t>(hist.size()) - 1;
            nb.viaPhase = c.eval.viaPhase;
            nb.score = c.eval.score;
            next.push_back(std::move(nb));
        }
        beam = std::move(next);
        if (o.verbose && step % 20 == 0) {
            simLoad(*beam.front().snap);
            std::fprintf(stderr, "frame %5d  best %.0f  x %d y %d health %d  beam %zu  via %d", stageLoop.frame,
                         beam.front().score, playerField(fPosX), playerField(fPosY), playerField(fAux7), beam.size(),
                         beam.front().viaPhase);
            bool present = false;
            int32_t bx = 0, by = 0;
            const int32_t hp = bossHitPoints(&present, &bx, &by);
            if (present) {
                const FinalBossView f = viewFinalBoss(playerField(fPosX));
                std::fprintf(stderr, "  boss hp %d at %d,%d", hp, bx, by);
                if (f.present) std::fprintf(stderr, " state %d c %d phase %d", f.state, f.counter, bossPhase);
            }
            std::fprintf(stderr, "\n");
        }
    }
    // No clear: hand back the best run so far for inspection.
    if (!beam.empty() && beam.front().history >= 0) {
        result->pads = prefix;
        std::vector<uint32_t> found = collectPads(hist, beam.front().history);
        result->pads.insert(result->pads.end(), found.begin(), found.end());
    }
    (void)scratch;
    return false;
}

void printNavMap() {
    const StageFacts facts = readFacts();
    NavGraph graph;
    buildNavGraph(pristineMap, 0x7F, &graph);
    std::vector<int32_t> cells;
    const std::vector<int32_t>& targetWords = facts.goalCells.empty() ? facts.keyCells : facts.goalCells;
    std::vector<int32_t> keyTargets;
    for (int32_t w : facts.keyCells) {
        const NavTarget t = cellCentre(facts, w);
        keyTargets.push_back(standingCellFor(graph, t.x, t.y));
    }
    for (int32_t w : targetWords) {
        const NavTarget t = cellCentre(facts, w);
        cells.push_back(standingCellFor(graph, t.x, t.y));
    }
    std::vector<int32_t> toGoal, toKeys;
    graphDistances(graph, cells, &toGoal);
    graphDistances(graph, keyTargets, &toKeys);
    std::printf("distance to the goal (doors open) / to the nearest key, in hundreds; # solid, . not standable\n");
    for (int32_t r = 0; r < graph.height; ++r) {
        std::string line;
        for (int32_t c = 0; c < graph.width; ++c) {
            const int32_t i = r * graph.width + c;
            const uint32_t word = static_cast<uint32_t>(pristineMap[kMapHeaderWords + i]);
            char buf[32];
            if (!graph.standable[i]) {
                std::snprintf(buf, sizeof buf, "%9s ", (word & kTileWall) ? "#" : ".");
            } else {
                const int32_t a = toGoal[i] >= kNavFar ? -1 : toGoal[i] / 100;
                const int32_t b = toKeys[i] >= kNavFar ? -1 : toKeys[i] / 100;
                std::snprintf(buf, sizeof buf, "%4d/%-4d", a, b);
            }
            line += buf;
            if (graph.standable[i]) line += " ";
        }
        std::printf("%3d %s\n", r, line.c_str());
    }
}
