/*
 * Maps each analytics status to fixed text; a value outside the enumerators, such as 7 cast to the
 * type, gives "Unknown".
 */
#include "platform/analytics_provider.h"

namespace dw {

const char* AnalyticsStatusName(AnalyticsStatus status) {
    switch (status) {
    case AnalyticsStatus::Available:
        return "Available";
    case AnalyticsStatus::NoStorageFolder:
        return "NoStorageFolder";
    case AnalyticsStatus::StorageNotWritable:
        return "StorageNotWritable";
    }
    return "Unknown";
}

} // namespace dw
