#pragma once

#include "services/ad_identifiers.h"

namespace dw {

/// The game's advertising account: the one place its identifiers are kept. Deepwake has no account
/// with an ad network, so every value is a placeholder of our own, named as one; a publisher puts its
/// own values here. The test devices have the form of real ones (32 hexadecimal digits).
AdIdentifiers AdAccountSettings();

} // namespace dw
