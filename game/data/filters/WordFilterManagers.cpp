/*
 * Registers the two word filters and their two word-list holders as component types.
 */
#include "game/data/filters/WordFilterManagers.h"

#include "engine/scene/TypeBuilder.h"

SK_REGISTER(SensitiveWordManager) {}
SK_REGISTER(NameManager) {}
SK_REGISTER(FilterWordsFileAssetManager) {}
SK_REGISTER(LeaderNamesFileAssetManager) {}
