#pragma once

#include "core/encerramento.h"
#include "platform/ui/Messages.h"

namespace encerramento {

// A box of the start (it could not connect or start, its upkeep was refused a step or cannot run
// its steps). The end asked for while it is up closes it, as its OK would; asked for before, the box
// is not shown. The start looks at `pedido` after it and goes no further.
void avisa(const ui::Message& m);

} // namespace encerramento
