#pragma once
// The run-time grid of one placed chunk: which cells hold ground, and how a
// cell just outside the chunk is read from the neighbouring chunk.
//
// Cells are row-major with row 0 at the top of the map. Outside the chunk,
// where no neighbour answers (above, below, past a missing neighbour), the
// world counts as solid ground.
#include <vector>

#include "io/TMXMap.h"

class MapData {
public:
    /// Cell states.
    enum BLOC_STATE {
        BLOC_EMPTY = 1,  ///< no ground: an empty "plain" cell or a destroyed block
        BLOC_SOLID = 2,  ///< ground, and everything outside the chunk that no neighbour answers
    };

    /// The size of the shipped chunk files (cells, and the tile size in pixels), for tests
    /// and tools that make chunks. The game itself takes the size from the files: the
    /// registry (MapDatas) reads it from the first chunk and holds every other to it.
    static constexpr int CHUNK_COLUMNS = 20;
    static constexpr int CHUNK_ROWS = 26;
    static constexpr int CHUNK_TILE_SIZE = 64;
    /// The first gid of a chunk's tileset: "plain" tile ids are read as block kinds, so
    /// the tileset's first tile must be gid 1 for what the editor shows to be the kind.
    static constexpr unsigned FIRST_GID = 1;
    /// Row of the ground surface over the two first and two last columns of
    /// every ordinary chunk (solid from there down, air above), so any two join.
    static constexpr int CHUNK_ENTRY_ROW = 9;

    /// W × H cells of T pixels; `map` is the parsed file (retained, may be null).
    MapData(int width, int height, int tileSize, eng::TMXMap* map);
    ~MapData();
    MapData(const MapData&) = delete;
    MapData& operator=(const MapData&) = delete;

    /// States and initial states become copies of `states` (W × H values).
    void init(const std::vector<int>& states);
    /// States back to the initial ones; links cleared.
    void reset();

    std::vector<int>& getStates() { return states_; }
    const std::vector<int>& getStates() const { return states_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getTileSize() const { return tileSize_; }
    /// The object groups and tile layers of the parsed file (empty without one).
    const std::vector<eng::TMXObjectGroup>& getObjects() const;
    const std::vector<eng::TMXLayer>& getLayers() const;
    eng::TMXMap* getMap() const { return map_; }

    MapData* getPrev() const { return prev_; }
    MapData* getNext() const { return next_; }
    void setPrev(MapData* prev) { prev_ = prev; }
    void setNext(MapData* next) { next_ = next; }

    bool isInGrid(int col, int row) const { return col >= 0 && col < width_ && row >= 0 && row < height_; }
    /// Despite the name, tests a row: 0 <= row < H.
    bool isColInGrid(int row) const { return row >= 0 && row < height_; }
    bool isLeft(int col) const { return col < 0; }
    bool isRight(int col) const { return col >= width_; }
    /// Index in prev's grid of a cell left of this chunk (col < 0).
    int getLeftIndex(int col, int row) const;
    /// Index in next's grid of a cell right of this chunk (col >= W).
    int getRightIndex(int col, int row) const;
    /// The state of a cell of this chunk or of the column just outside it.
    int getBlocState(int col, int row) const;

    /// Marks one cell (index col + row × W) empty or solid; out-of-range indexes are ignored.
    void setBlocState(int index, int state);

    /// Centre of cell (col, row) relative to the chunk origin: neighbouring
    /// blocks overlap by one pixel (s = T - 1; integer arithmetic).
    static eng::Vec2 cellCentre(int col, int row, int height, int tileSize);

private:
    std::vector<int> states_;
    std::vector<int> initialStates_;
    int width_ = 0;
    int height_ = 0;
    MapData* prev_ = nullptr;
    MapData* next_ = nullptr;
    int tileSize_ = 0;
    eng::TMXMap* map_ = nullptr;
};
