/*
 * Fills a progress bar in steps of 0.05 every 0.05 seconds, so about one second in all, then loads
 * the next scene. Start raises the stored count of app starts before the sequence begins.
 */
#include "screens/splash_scene.h"

#include "platform/settings.h"
#include "screens/scene_loading.h"

namespace tidy {

void SplashScene::Start() {
    sceneToLoad = "Home";
    if (SceneNode* bar = Scene::Find("ProgressBar")) progressBar = bar->GetComponent<Image>();
    SettingsStore& store = Settings::Store();
    appStartedNumber = store.HasKey("appStartedNumber") ? store.GetInt("appStartedNumber") + 1 : 1;
    // Committed with the next save of the store, by whichever part saves next.
    store.SetInt("appStartedNumber", appStartedNumber);
    StartSequence(Loading(), "Loading");
}

TimedSequence SplashScene::Loading() {
    for (;;) {
        // Tested before the step, so the full bar stays up for one wait before the scene changes.
        if (myProgress >= 1.0f) {
            LoadSceneLogged(sceneToLoad);
            co_return;
        }
        myProgress += 0.05f;
        if (progressBar) progressBar->fillAmount = myProgress;
        co_await Wait(0.05f);
    }
}

}  // namespace tidy
