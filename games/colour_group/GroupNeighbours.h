#pragma once
// The balls that may lie within a group's reach of a ball: those of the square cells around
// it, the cells as wide as the longest reach, so that a group search over a large field does
// not look at every ball for every ball it marks. A field with a position or a size that is
// not a finite number has every ball for a neighbour, as no cell can hold such a ball.

#include <cstdint>
#include <vector>

class Ball;

class GroupNeighbours {
public:
    // Balls that do not move while the neighbours are in use.
    GroupNeighbours(const std::vector<Ball*>& balls, double minimalspace);

    // Every ball near ball index, itself among them, in index order, after what out holds.
    void AppendOf(int index, std::vector<int>& out) const;

private:
    struct Cell {
        int64_t row = 0;
        int64_t column = 0;
        auto operator<=>(const Cell&) const = default;
    };

    int count = 0;
    bool gridded = false;
    std::vector<Cell> cellOf;      // per ball
    std::vector<Cell> cells;       // the balls' cells in order, one entry per ball
    std::vector<int> members;      // the balls in that order, by index within a cell
};
