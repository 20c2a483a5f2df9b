#pragma once
// The menu fixture with the shipped fail and end panels in the panel host and
// a native side that answers every advert with `advertStatus` on the next
// frame (none: never answers). Reads back the tips those panels open.
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "native/Advert.h"
#include "platform/ui/Text.h"

namespace gemfall::test {

class FailEndFixture : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        answerAdverts = false;
        backend->onCall = [this, journalCall = backend->onCall](const native_test::NativeCall& call) {
            journalCall(call);
            if (call.name == "adsShowAdvert" && advertStatus)
                NativeCtrl::PostNativeMessage(std::string(NativeCtrl::MSG_ADVERT_SHOW_RESULT),
                                              std::to_string(*advertStatus));
        };
        const auto templates = ui->GetNode()->Find("Templates");
        ui->templates.push_back(
            {PanelName::FAIL, engine::Instantiate(engine::Prefab::Load("Prefabs/Panels/PanelFail"), templates)});
        ui->templates.push_back(
            {PanelName::END, engine::Instantiate(engine::Prefab::Load("Prefabs/Panels/PanelEnd"), templates)});
    }

    // The picture names of the advert notices open now, oldest first.
    std::vector<std::string> Notices() const {
        std::vector<std::string> shown;
        for (size_t i = 0; i < tipsCanvas->ChildCount(); ++i) {
            const auto box = tipsCanvas->Child(i)->Find("Box");
            if (!box || tipsCanvas->Child(i)->Find("Box/Rows")) continue;
            for (size_t j = 0; j < box->ChildCount(); ++j)
                if (box->Child(j)->ActiveSelf()) shown.push_back(box->Child(j)->Name());
        }
        return shown;
    }
    // The rows ("x<count>") of the reward lists open now, oldest first.
    std::vector<std::string> RewardRows() const {
        std::vector<std::string> rows;
        for (size_t i = 0; i < tipsCanvas->ChildCount(); ++i) {
            const auto list = tipsCanvas->Child(i)->Find("Box/Rows");
            if (!list) continue;
            for (size_t j = 0; j < list->ChildCount(); ++j)
                rows.push_back(list->Child(j)->Find("Num")->GetComponent<engine::Text>()->GetText());
        }
        return rows;
    }
    // The advert requests made so far, by key.
    std::vector<std::string> Adverts() const {
        std::vector<std::string> keys;
        const std::string prefix = "native adsShowAdvert ";
        for (const auto& line : journal)
            if (line.starts_with(prefix)) keys.push_back(line.substr(prefix.size()));
        return keys;
    }

    std::optional<int> advertStatus = Advert::ADVERT_STATUS_OK;
};

// The branches every rewarded video takes by the status it comes back with.
struct StatusCase {
    int status;
    bool rewarded;
    const char* notice;  // the advert notice's picture, or none
};

}  // namespace gemfall::test
