#pragma once
// Lays out a subtree of the canvas now: content size fitters and layout
// groups, children before their parents, so a row fits labels that were just
// given new text. The canvas runs it every frame before drawing; call it
// directly to read sizes within the frame that changed them.
namespace engine {

class Node;

void RebuildLayout(Node& root);

}  // namespace engine
