#pragma once

namespace trevanto {

// The two games whose draws the archives keep.
enum class Game { kLotto, kSuperEnalotto };

}  // namespace trevanto
