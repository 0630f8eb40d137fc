/*
 * Builds SDL events by hand and checks what the game's Input makes of them. The first tests feed a
 * mapper directly: Feed turns an event into input and may return a request for the window, and
 * BeginFrame then makes the fed events visible. The later ones push events into SDL's queue and
 * step a running backend, which adds focus, the statistics overlay and quitting. SDL measures y
 * from the top, while Input measures it from the bottom in pixels, so expected positions are
 * flipped.
 */
#include "backend/sdl/sdl_input_mapper.h"
#include "sdl_test_window.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

// By default this is the left button of an ordinary mouse; another device id or button is passed
// to test what gets ignored.
SDL_Event MouseButtonEvent(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

// Finger positions are fractions of the window from 0 to 1, not points as for the mouse.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.repeat = repeat;
    return event;
}

SDL_Event WindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

TEST(SdlInputMapperTest, MousePositionsArePixelsFromTheBottomLeftOnHighDpiScreens) {
    struct MapCase {
        WindowSize points, pixels;
        int x, y;
        Vec2 expected;
    };
    // The scale is pixels over points: with 1280 / 640 = 2, x is 100 * 2 = 200 and y is 720 - 20 *
    // 2 = 680. With no size at all the position is left unscaled and y is 0 - 5.
    const MapCase kCases[] = {
        {{1280, 720}, {1280, 720}, 100, 20, {100.0f, 700.0f}},
        {{640, 360}, {1280, 720}, 100, 20, {200.0f, 680.0f}}, // two pixels per point
        {{0, 0}, {0, 0}, 5, 5, {5.0f, -5.0f}},                // minimised: no division by zero
    };
    for (const MapCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.points.width << " points, " << c.pixels.width << " pixels");
        SdlInputMapper mapper;
        mapper.SetSizes(c.points, c.pixels);
        Input input;
        mapper.Feed(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, c.x, c.y), input);
        // Fed events wait until the frame begins; before this call the press would not be seen.
        input.BeginFrame();
        EXPECT_TRUE(input.GetMouseButtonDown());
        EXPECT_EQ(input.MousePosition(), c.expected);
    }
}

TEST(SdlInputMapperTest, FingersBecomeTouchesWithSmallIdsAndTouchMadeMiceAreIgnored) {
    SdlInputMapper mapper;
    mapper.SetSizes({640, 360}, {1280, 720});
    Input input;
    mapper.Feed(FingerEvent(SDL_FINGERDOWN, 9001, 0.25f, 0.25f), input);
    mapper.Feed(FingerEvent(SDL_FINGERDOWN, 42, 0.5f, 1.0f), input);
    // SDL can make mouse events out of touches and marks them with this id. Counted as a mouse,
    // one finger would press twice.
    mapper.Feed(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 160, 90, SDL_TOUCH_MOUSEID), input);
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 2u);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // x is 0.25 * 1280 = 320 and y is 720 - 0.25 * 720 = 540. The second finger touches the bottom
    // edge, so its y is 0.
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{320.0f, 540.0f}));
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);
    EXPECT_EQ(input.GetTouch(1).position, (Vec2{640.0f, 0.0f}));
    EXPECT_FALSE(input.GetMouseButton());

    mapper.Feed(FingerEvent(SDL_FINGERUP, 9001, 0.25f, 0.25f), input);
    mapper.Feed(FingerEvent(SDL_FINGERMOTION, 42, 0.5f, 0.5f), input);
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Moved);
    // The freed id goes to the next finger down.
    mapper.Feed(FingerEvent(SDL_FINGERDOWN, 7, 0.1f, 0.1f), input);
    input.BeginFrame();
    // Searched for by id and phase, so the test does not depend on where the new touch stands in
    // the list.
    bool found = false;
    for (std::size_t i = 0; i < input.TouchCount(); ++i) {
        found = found || (input.GetTouch(i).fingerId == 0 && input.GetTouch(i).phase == TouchPhase::Began);
    }
    EXPECT_TRUE(found);
}

TEST(SdlInputMapperTest, KeysMapAndRepeatsAndOtherButtonsAreIgnored) {
    SdlInputMapper mapper;
    mapper.SetSizes({100, 100}, {100, 100});
    Input input;
    // The key does two things: it asks the window to switch and, as checked below, it also reaches
    // the game.
    EXPECT_EQ(mapper.Feed(KeyEvent(SDL_KEYDOWN, SDLK_F11), input), WindowRequest::ToggleFullscreen);
    // Keys held down send repeats; acting on them would flip the window back and forth.
    EXPECT_EQ(mapper.Feed(KeyEvent(SDL_KEYDOWN, SDLK_F11, 1), input), WindowRequest::None);
    mapper.Feed(KeyEvent(SDL_KEYDOWN, SDLK_SPACE), input);
    mapper.Feed(KeyEvent(SDL_KEYDOWN, SDLK_z), input);
    mapper.Feed(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), input);
    mapper.Feed(KeyEvent(SDL_KEYDOWN, SDLK_q), input);
    mapper.Feed(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT), input);
    input.BeginFrame();
    for (const Key key : {Key::F11, Key::Space, Key::Z, Key::Escape}) {
        SCOPED_TRACE(static_cast<int>(key));
        EXPECT_TRUE(input.GetKeyDown(key));
    }
    EXPECT_FALSE(input.GetMouseButton());
    mapper.Feed(KeyEvent(SDL_KEYUP, SDLK_SPACE), input);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    // Z got no release, so it stays held into the second frame.
    EXPECT_TRUE(input.GetKey(Key::Z));
}

SDL_Event PadEvent(Uint32 type, Uint8 button = 0) {
    SDL_Event event{};
    event.type = type;
    // The removal event keeps its device id in the same place as a button event, so this helper
    // serves for both and the ids match.
    event.cbutton.which = 3;
    event.cbutton.button = button;
    return event;
}

TEST(SdlInputMapperTest, ArrowsEnterPauseAndTheGamepadsButtonsBecomeTheGamesKeys) {
    struct KeyCase {
        SDL_Event down;
        Key key;
    };
    const KeyCase kCases[] = {
        {KeyEvent(SDL_KEYDOWN, SDLK_UP), Key::Up},
        {KeyEvent(SDL_KEYDOWN, SDLK_DOWN), Key::Down},
        {KeyEvent(SDL_KEYDOWN, SDLK_LEFT), Key::Left},
        {KeyEvent(SDL_KEYDOWN, SDLK_RIGHT), Key::Right},
        {KeyEvent(SDL_KEYDOWN, SDLK_RETURN), Key::Enter},
        {KeyEvent(SDL_KEYDOWN, SDLK_KP_ENTER), Key::Enter},
        {KeyEvent(SDL_KEYDOWN, SDLK_PAUSE), Key::Pause},
        // The pad by place: south presses, east goes back, Start pauses, the d-pad moves.
        {PadEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), Key::Enter},
        {PadEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_B), Key::Escape},
        {PadEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START), Key::Pause},
        {PadEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP), Key::Up},
        {PadEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN), Key::Down},
        {PadEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT), Key::Left},
        {PadEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_RIGHT), Key::Right},
    };
    for (const KeyCase& c : kCases) {
        SCOPED_TRACE(testing::Message() << "event " << c.down.type << " key " << static_cast<int>(c.key));
        SdlInputMapper mapper;
        Input input;
        EXPECT_EQ(mapper.Feed(c.down, input), WindowRequest::None);
        input.BeginFrame();
        // Goes through all keys, so a button that also pressed a second key would fail.
        for (std::size_t k = 0; k < static_cast<std::size_t>(Key::Count); ++k) {
            EXPECT_EQ(input.GetKeyDown(static_cast<Key>(k)), static_cast<Key>(k) == c.key);
        }
    }
    // A fresh mapper and input, so no key from the table above is still held.
    SdlInputMapper mapper;
    Input input;
    mapper.Feed(PadEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_Y), input);
    input.BeginFrame();
    for (std::size_t k = 0; k < static_cast<std::size_t>(Key::Count); ++k) {
        EXPECT_FALSE(input.GetKey(static_cast<Key>(k))) << "a button the game does not use pressed key " << k;
    }
}

TEST(SdlInputMapperTest, APadPulledOutMidPressLetsGoOfWhatItHeld) {
    SdlInputMapper mapper;
    Input input;
    mapper.Feed(PadEvent(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), input);
    mapper.Feed(KeyEvent(SDL_KEYDOWN, SDLK_SPACE), input);
    input.BeginFrame();
    ASSERT_TRUE(input.GetKey(Key::Enter));
    // No button release is sent before this: the mapper has to remember which keys the pad holds
    // and let go of them itself.
    mapper.Feed(PadEvent(SDL_CONTROLLERDEVICEREMOVED), input);
    input.BeginFrame();
    EXPECT_TRUE(input.GetKeyUp(Key::Enter)) << "the climb the pad held ends";
    EXPECT_TRUE(input.GetKey(Key::Space)) << "the keyboard's keys stay held";
}

using SdlBackendInputTest = SdlTestWindow;

TEST_F(SdlBackendInputTest, PushedEventsReachTheSceneInputWithYFlipped) {
    StartBackend();
    SDL_Event press = MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 30, 20);
    SDL_Event space = KeyEvent(SDL_KEYDOWN, SDLK_SPACE);
    SDL_Event touch = FingerEvent(SDL_FINGERDOWN, 5, 0.5f, 0.75f);
    // SDL returns 1 when the event was queued; 0 would mean it was filtered out and -1 an error.
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    ASSERT_EQ(SDL_PushEvent(&space), 1);
    ASSERT_EQ(SDL_PushEvent(&touch), 1);
    // The step takes the queued events, feeds them to the scene's input and runs one frame with
    // them.
    runtime->StepFrame(1.0f / 60.0f);
    const Input& input = scene->GetInput();
    EXPECT_TRUE(input.GetMouseButtonDown());
    EXPECT_EQ(input.MousePosition(), (Vec2{30.0f, static_cast<float>(kHeight - 20)}));
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    ASSERT_EQ(input.TouchCount(), 1u);
    // The finger is 0.75 down from the top, which is 0.25 up from the bottom.
    EXPECT_EQ(input.GetTouch(0).position, (Vec2{kWidth * 0.5f, kHeight * 0.25f}));
}

TEST_F(SdlBackendInputTest, FocusLossReleasesEverythingHeldAndIsFlaggedForOneFrame) {
    StartBackend();
    SDL_Event press = MouseButtonEvent(SDL_MOUSEBUTTONDOWN, 30, 20);
    SDL_Event space = KeyEvent(SDL_KEYDOWN, SDLK_SPACE);
    SDL_PushEvent(&press);
    SDL_PushEvent(&space);
    runtime->StepFrame(1.0f / 60.0f);
    ASSERT_TRUE(scene->GetInput().GetMouseButton());
    EXPECT_FALSE(backend->FocusLost());

    // No key or button release is pushed with it, so the releases seen below come from the focus
    // loss alone. Without them a key let go while another window has the focus would stay held.
    SDL_Event lost = WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    SDL_PushEvent(&lost);
    runtime->StepFrame(1.0f / 60.0f);
    EXPECT_TRUE(backend->FocusLost());
    EXPECT_FALSE(backend->HasFocus());
    EXPECT_FALSE(scene->GetInput().GetMouseButton());
    EXPECT_TRUE(scene->GetInput().GetMouseButtonUp());
    EXPECT_FALSE(scene->GetInput().GetKey(Key::Space));

    runtime->StepFrame(1.0f / 60.0f);
    // The flag is gone after one frame although the window still has no focus; HasFocus turns true
    // again only with the gained event.
    EXPECT_FALSE(backend->FocusLost());
    SDL_Event gained = WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    SDL_PushEvent(&gained);
    runtime->StepFrame(1.0f / 60.0f);
    EXPECT_TRUE(backend->HasFocus());
}

TEST_F(SdlBackendInputTest, F3ShowsAndHidesTheFrameStatisticsAndTheGameNeverSeesIt) {
    StartBackend();
    // The first round shows the overlay and the second hides it again.
    for (const bool shownAfter : {true, false}) {
        SDL_Event down = KeyEvent(SDL_KEYDOWN, SDLK_F3);
        // Were the repeat counted as a press, it would toggle a second time in the same frame and
        // undo the first.
        SDL_Event repeat = KeyEvent(SDL_KEYDOWN, SDLK_F3, 1);
        SDL_Event up = KeyEvent(SDL_KEYUP, SDLK_F3);
        SDL_PushEvent(&down);
        SDL_PushEvent(&repeat);
        SDL_PushEvent(&up);
        runtime->StepFrame(1.0f / 60.0f);
        EXPECT_EQ(backend->IsStatsOverlayShown(), shownAfter);
        for (const Key key : {Key::Escape, Key::Space, Key::Z, Key::F11}) {
            EXPECT_FALSE(scene->GetInput().GetKeyDown(key));
        }
    }
}

TEST_F(SdlBackendInputTest, QuitEventAsksTheAppToQuit) {
    StartBackend();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    runtime->StepFrame(1.0f / 60.0f);
    // The event only sets a request on the app; the frame itself still runs to its end.
    EXPECT_TRUE(scene->GetApp().quitRequested);
}

} // namespace
} // namespace dw
