// The caption bubble the boxes share, put back at the view's shut-down.
#pragma once

namespace tyx::view {

void boxcaption_putback();

} // namespace tyx::view
