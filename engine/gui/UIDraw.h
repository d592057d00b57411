#pragma once
#include <vector>

namespace engine {

class RenderDevice;
class UICamera;
class UIPanel;
class UIWidget;

// What one UI camera shows, in drawing order: panels by depth then tree order, each with its
// widgets by depth then tree order. Hidden, disabled and inactive ones are left out.
struct UIDrawList {
    struct Entry {
        UIPanel* panel;  // null: widgets with no panel above them (drawn first)
        std::vector<UIWidget*> widgets;
    };
    std::vector<Entry> panels;
};
UIDrawList CollectUI(const UICamera& camera);

// Draws every UI camera's widgets into the device (installed as a render overlay by the first UI
// camera of a World). Returns the quads drawn.
int DrawUI(RenderDevice& device);
void InstallUIDraw();

}  // namespace engine
