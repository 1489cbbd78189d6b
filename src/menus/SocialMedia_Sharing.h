#pragma once
// Sharing the game's store link as plain text through the Java bridge's share intent. On the
// desktop the text goes to the clipboard with a short notice on screen.
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace hw {

class SocialMedia_Sharing final : public Behaviour {
public:
    std::string AppstoreLink;  // the text to share
    std::string _name;         // its subject

    void ShareOnAllAppsInstalled();

    static void Describe(TypeBuilder<SocialMedia_Sharing>& t);
};

}  // namespace hw
