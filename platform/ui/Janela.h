#pragma once

class QWidget;

namespace ui {

// A window about to show fits the screen's free area, its frame included: its own size where that
// fits, otherwise the free area's, moved back inside the area where it would stick out. A maximised
// or full-screen window is left to the window manager, and no window gets smaller than its layout's
// minimum. The application runs it on every show of a window (ui::mostrada), so every window and
// dialog the program opens gets it.
void cabe_na_tela(QWidget* janela);

} // namespace ui
