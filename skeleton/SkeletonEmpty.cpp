// Keeps the skeleton library non-empty while its folder holds only headers.
namespace skeleton_detail { int linkAnchor = 0; }
