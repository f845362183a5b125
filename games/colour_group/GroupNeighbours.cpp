#include "games/colour_group/GroupNeighbours.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "game/Ball.h"

namespace {

// Cells are counted from the lowest centre up to this; a ball further away stays in the
// last one, which keeps two balls of neighbouring cells neighbours.
constexpr double kLastCell = 1e15;
constexpr double kLeastSide = 1e-9;

int64_t CellIndex(double offset, double side)
{
    return static_cast<int64_t>(std::clamp(std::floor(offset / side), 0.0, kLastCell));
}

}  // namespace

GroupNeighbours::GroupNeighbours(const std::vector<Ball*>& balls, double minimalspace)
{
    double widest = 0;
    double lowX = HUGE_VAL, lowY = HUGE_VAL;
    bool finite = true;
    for (const Ball* ball : balls) {
        const OVector c = ball->Centre();
        finite = finite && std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(ball->diameter);
        widest = std::max(widest, std::fabs(ball->diameter));
        lowX = std::min(lowX, c.x);
        lowY = std::min(lowY, c.y);
    }
    // A reach is at most a whole diameter, half another and the space; the margin keeps
    // rounding from parting two balls just within it. Without one, each colour is one cell.
    const double reach = (1.5 * widest + std::fabs(minimalspace)) * (1 + 1e-9);
    const bool gridded = finite && std::isfinite(reach);
    const double side = std::max(reach, kLeastSide);
    cellOf.reserve(balls.size());
    for (const Ball* ball : balls) {
        const OVector c = ball->Centre();
        cellOf.push_back(gridded ? Cell{ball->colour, CellIndex(c.y - lowY, side), CellIndex(c.x - lowX, side)}
                                 : Cell{ball->colour, 0, 0});
    }
    members.resize(balls.size());
    std::iota(members.begin(), members.end(), 0);
    std::stable_sort(members.begin(), members.end(),
                     [this](int a, int b) { return cellOf[a] < cellOf[b]; });
    cells.reserve(balls.size());
    for (int i : members)
        cells.push_back(cellOf[i]);
}

void GroupNeighbours::AppendOf(int index, std::vector<int>& out) const
{
    const size_t start = out.size();
    const Cell at = cellOf[static_cast<size_t>(index)];
    for (int64_t row = at.row - 1; row <= at.row + 1; ++row) {
        // The three cells of a row lie next to each other in the order.
        const auto from = std::lower_bound(cells.begin(), cells.end(), Cell{at.colour, row, at.column - 1});
        const auto to = std::upper_bound(from, cells.end(), Cell{at.colour, row, at.column + 1});
        out.insert(out.end(), members.begin() + (from - cells.begin()), members.begin() + (to - cells.begin()));
    }
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
}
