/*
 * Keeps the cell states of one placed chunk and answers for cells across its borders by reading
 * the linked neighbour's grid. init() stores the states twice, so that reset() can undo damage and
 * drop the links before the grid is used again. The parsed map is shared between grids by
 * reference count.
 */
#include "world/MapData.h"

MapData::MapData(int width, int height, int tileSize, eng::TMXMap* map)
    : width_(width < 0 ? 0 : width), height_(height < 0 ? 0 : height), tileSize_(tileSize), map_(map) {
    if (map_) map_->retain();
}

MapData::~MapData() {
    if (map_) map_->release();
}

void MapData::init(const std::vector<int>& states) {
    states_ = states;
    initialStates_ = states;
}

void MapData::reset() {
    // Same size every time: no allocation after the first fill.
    states_.assign(initialStates_.begin(), initialStates_.end());
    prev_ = nullptr;
    next_ = nullptr;
}

const std::vector<eng::TMXObjectGroup>& MapData::getObjects() const {
    static const std::vector<eng::TMXObjectGroup> none;
    return map_ ? map_->getObjectGroups() : none;
}

const std::vector<eng::TMXLayer>& MapData::getLayers() const {
    static const std::vector<eng::TMXLayer> none;
    return map_ ? map_->getLayers() : none;
}

// With a neighbour 20 wide, column -1 of row 2 gives 2 * 20 + 20 - 1 = 59, the last cell of its
// row 2.
int MapData::getLeftIndex(int col, int row) const {
    int w = prev_ ? prev_->width_ : 0;
    return row * w + w + col;
}

int MapData::getRightIndex(int col, int row) const {
    int w = next_ ? next_->width_ : 0;
    return col + row * w - width_;
}

namespace {
// A grid not filled yet, or a column farther out than the one next to the
// border, reads as solid rather than outside the vector.
int stateAt(const std::vector<int>& states, int index) {
    if (index < 0 || index >= static_cast<int>(states.size())) return MapData::BLOC_SOLID;
    return states[index];
}
}  // namespace

int MapData::getBlocState(int col, int row) const {
    if (isInGrid(col, row)) return stateAt(states_, col + row * width_);
    if (col < 0 && prev_ && row >= 0 && row < prev_->height_ && col >= -prev_->width_)
        return stateAt(prev_->states_, getLeftIndex(col, row));
    if (col >= width_ && next_ && row >= 0 && row < next_->height_ && col < width_ + next_->width_)
        return stateAt(next_->states_, getRightIndex(col, row));
    return BLOC_SOLID;
}

void MapData::setBlocState(int index, int state) {
    if (index < 0 || index >= static_cast<int>(states_.size())) return;
    states_[index] = state;
}

// Row 0 gets the largest y, since y grows upwards. For tiles of 64 and 26 rows the step is 63, so
// cell (0, 0) lies at x = -31, y = 63 * 26 - 32 = 1606.
eng::Vec2 MapData::cellCentre(int col, int row, int height, int tileSize) {
    int s = tileSize - 1;
    int x = s * col - s / 2;
    int y = s * (height - row) - tileSize / 2;
    return eng::Vec2(static_cast<float>(x), static_cast<float>(y));
}
