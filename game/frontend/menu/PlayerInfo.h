/*
 * Declares the one shared model behind the player panel, which the main page binds as its child.
 * Its values are copies, so they change only when Refresh or a page's handler writes them.
 */
#pragma once
#include <string>

#include "engine/base/Vector3.h"
#include "game/ui/binding/Collection.h"
#include "game/ui/binding/NModelSingleton.h"

// The player panel of the main page: alias, level, medals, gold and the icons of the queues.
class PlayerInfo : public NModelSingleton<PlayerInfo> {
public:
    // One icon, used by both lists; rows of propList get only iconSprite.
    class InnerItem : public Weft::Context {
        WEFT_CONTEXT(InnerItem, Weft::Context)
        WEFT_PROPERTY(iconSprite, std::string)
        WEFT_PROPERTY(bgSprite, std::string)
        WEFT_PROPERTY(LocalPosition, engine::Vector3)
    };

    WEFT_CONTEXT(PlayerInfo, Weft::Context)
    WEFT_PROPERTY(playernameText, std::string)
    WEFT_PROPERTY(playerlevelText, std::string)
    WEFT_PROPERTY(playermedalText, std::string)
    WEFT_PROPERTY(Gold, int, 0)
    WEFT_COLLECTION(armyList, InnerItem)
    WEFT_COLLECTION(propList, InnerItem)
public:
    // Rewrites every value, including both lists through RefreshALlList.
    void Refresh() override;
    void RefreshALlList();

private:
    // The constructor is private, so the singleton base needs this to build the instance.
    friend class NModelSingleton<PlayerInfo>;
    PlayerInfo() = default;
};
