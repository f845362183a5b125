#pragma once
// The balls of a ball's colour that may lie within a group's reach of it: those of the square
// cells around it, the cells as wide as the longest reach, so that a group search over a large
// field does not look at every ball for every ball it marks. In a field with a position or a
// size that is not a finite number every ball of the colour is a neighbour, as no cell can hold
// such a ball.

#include <cstddef>
#include <vector>

class Ball;

class GroupNeighbours {
public:
    // The cells made for these balls (which do not move while the neighbours are in use), in
    // the room the last ones took.
    void Build(const std::vector<Ball*>& balls, double minimalspace);

    // Every ball of ball index's colour near it, itself among them, in index order, after what
    // out holds.
    void AppendOf(int index, std::vector<int>& out) const;

private:
    // The cells of each colour in rows, one colour's after another's.
    int columns = 1;
    int rows = 1;
    std::vector<size_t> cellOf;  // per ball
    std::vector<size_t> start;   // per cell, where its balls begin in members; one more at the end
    std::vector<int> members;    // the balls cell by cell, in index order within a cell
    // Kept only for their room.
    std::vector<int> colours;
    std::vector<size_t> colourOf;
    std::vector<size_t> next;
};
