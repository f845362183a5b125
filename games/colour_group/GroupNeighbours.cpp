#include "games/colour_group/GroupNeighbours.h"

#include <algorithm>
#include <cmath>

#include "game/Ball.h"

namespace {

// The cells of one colour are at most this many, or four for each ball if that is more.
constexpr double kMostCells = 4096;
constexpr double kLeastSide = 1e-9;

// Cells are counted from the lowest centre; a ball past the last cell stays in it, which
// keeps two balls of neighbouring cells neighbours. Where the field needs more cells than
// there may be, the longer side has fewer, so that a row of balls still has a cell for each
// stretch of it.
void CellCounts(double width, double height, double side, double most, int& columns, int& rows)
{
    double across = std::floor(width / side) + 1, down = std::floor(height / side) + 1;
    if (across * down > most) {
        if (across <= down) {
            across = std::min(across, std::floor(std::sqrt(most)));
            down = std::floor(most / across);
        } else {
            down = std::min(down, std::floor(std::sqrt(most)));
            across = std::floor(most / down);
        }
    }
    columns = static_cast<int>(across);
    rows = static_cast<int>(down);
}

int CellIndex(double offset, double side, int count)
{
    return static_cast<int>(
        std::clamp(std::floor(offset / side), 0.0, static_cast<double>(count - 1)));
}

}  // namespace

void GroupNeighbours::Build(const std::vector<Ball*>& balls, double minimalspace)
{
    double widest = 0;
    double lowX = HUGE_VAL, lowY = HUGE_VAL, highX = -HUGE_VAL, highY = -HUGE_VAL;
    bool finite = true;
    columns = 1;
    rows = 1;
    colours.clear();
    colourOf.clear();  // per ball, its colour's place in colours
    cellOf.clear();
    for (const Ball* ball : balls) {
        const OVector c = ball->Centre();
        finite =
            finite && std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(ball->Diameter());
        widest = std::max(widest, std::fabs(ball->Diameter()));
        lowX = std::min(lowX, c.x), highX = std::max(highX, c.x);
        lowY = std::min(lowY, c.y), highY = std::max(highY, c.y);
        colourOf.push_back(std::find(colours.begin(), colours.end(), ball->colour) -
                           colours.begin());
        if (colourOf.back() == colours.size())
            colours.push_back(ball->colour);
    }
    // A reach is at most a whole diameter, half another and the space; the margin keeps
    // rounding from parting two balls just within it. Without one, each colour is one cell.
    const double reach = (1.5 * widest + std::fabs(minimalspace)) * (1 + 1e-9);
    const bool gridded = finite && std::isfinite(reach) && !balls.empty();
    const double side = std::max(reach, kLeastSide);
    if (gridded) {
        const double most = std::max(kMostCells, 4.0 * static_cast<double>(balls.size()));
        CellCounts(highX - lowX, highY - lowY, side, most, columns, rows);
    }
    const size_t perColour = static_cast<size_t>(columns) * rows;
    start.assign(perColour * colours.size() + 1, 0);
    for (size_t i = 0; i < balls.size(); ++i) {
        const OVector c = balls[i]->Centre();
        const size_t cell = gridded
                                ? static_cast<size_t>(CellIndex(c.y - lowY, side, rows)) * columns +
                                      CellIndex(c.x - lowX, side, columns)
                                : 0;
        cellOf.push_back(colourOf[i] * perColour + cell);
        ++start[cellOf.back() + 1];
    }
    for (size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    // Filled in index order, so each cell holds its balls in index order.
    members.resize(balls.size());
    next.assign(start.begin(), start.end() - 1);
    for (size_t i = 0; i < balls.size(); ++i)
        members[next[cellOf[i]]++] = static_cast<int>(i);
}

void GroupNeighbours::AppendOf(int index, std::vector<int>& out) const
{
    const size_t at = cellOf[static_cast<size_t>(index)];
    const size_t perColour = static_cast<size_t>(columns) * rows;
    const size_t colourStart = at - at % perColour;
    const int row = static_cast<int>(at % perColour / columns),
              column = static_cast<int>(at % columns);
    const size_t begin = out.size();
    const int left = std::max(column - 1, 0), right = std::min(column + 1, columns - 1);
    for (int r = std::max(row - 1, 0); r <= std::min(row + 1, rows - 1); ++r) {
        // The three cells of a row lie next to each other.
        const size_t first = colourStart + static_cast<size_t>(r) * columns;
        out.insert(out.end(), members.begin() + static_cast<std::ptrdiff_t>(start[first + left]),
                   members.begin() + static_cast<std::ptrdiff_t>(start[first + right + 1]));
    }
    std::sort(out.begin() + static_cast<std::ptrdiff_t>(begin), out.end());
}
