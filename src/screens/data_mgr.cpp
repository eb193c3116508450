/*
 * Hands out the application context's one DataMgr, which holds no state.
 */
#include "screens/data_mgr.h"

#include "engine/app_context.h"

namespace parkour {

DataMgr& DataMgr::Ins() {
    return engine::AppContext::Current().Single<DataMgr>();
}

}  // namespace parkour
