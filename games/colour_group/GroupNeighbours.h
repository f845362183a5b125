#pragma once
// The balls of a ball's colour that may lie within a group's reach of it: those of the square
// cells around it, the cells as wide as the longest reach, so that a group search over a large
// field does not look at every ball for every ball it marks. In a field with a position or a
// size that is not a finite number every ball of the colour is a neighbour, as no cell can hold
// such a ball.

#include <cstdint>
#include <vector>

class Ball;

class GroupNeighbours {
public:
    // Balls that do not move while the neighbours are in use.
    GroupNeighbours(const std::vector<Ball*>& balls, double minimalspace);

    // Every ball of ball index's colour near it, itself among them, in index order, after what
    // out holds.
    void AppendOf(int index, std::vector<int>& out) const;

private:
    struct Cell {
        int colour = 0;
        int64_t row = 0;
        int64_t column = 0;
        auto operator<=>(const Cell&) const = default;
    };

    std::vector<Cell> cellOf;      // per ball
    std::vector<Cell> cells;       // the balls' cells in order, one entry per ball
    std::vector<int> members;      // the balls in that order, by index within a cell
};
