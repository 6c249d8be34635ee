/*
 * Draws game objects into a real OpenGL window and reads pixels back to check what the planet,
 * asteroid, explosion animation and collision outline views render. The fixture owns a data store,
 * event dispatcher, timer and object factory, resets GL state before each test and deletes every
 * world object afterwards. Tests register or publish resources, create objects, flush the factory
 * until they join the world, then draw and sample pixels through ColorAt. The animation tests
 * drive an AnimationView one draw at a time and record the frame shown until its object leaves the
 * world.
 */
#include "Engine/ControllerInterface.h"
#include "Engine/DataStore.h"
#include "Engine/EventDispatcher.h"
#include "Engine/ResourceType.h"
#include "Engine/Settings.h"
#include "Engine/Timer.h"
#include "Game/Objects/AnimationView.h"
#include "Game/Objects/CollisionView.h"
#include "Game/Objects/EntityModel.h"
#include "Game/Objects/ObjectFactory.h"
#include "Game/Objects/ObjectKinds.h"
#include "Game/Objects/PositionView.h"
#include "Graphics/GraphicsKinds.h"
#include "Support/FileMutexGuard.h"
#include "Support/GlWindow.h"
#include "Support/Images.h"
#include "Support/ReadyResources.h"
#include "Support/TempDirectory.h"
#include "WorldFixture.h"

#include <GL/gl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

// A view from +z down onto the arena plane, 8 pixels per unit, the origin at
// the window's centre.
const float HalfView = 8.0f;

// Maps arena coordinates to a window pixel: x = -8 gives column 0 and y = 8 gives row 0, so (0, 0)
// lands at half the window's width and height.
Uint32 ColorAt(float x, float y)
{
    return ReadBackPixel(static_cast<int>((x + HalfView) / (2 * HalfView) * GlWindowWidth),
                         static_cast<int>((HalfView - y) / (2 * HalfView) * GlWindowHeight));
}

// Frame i of the explosion strip is coloured 0x200000 * (i + 1) + 0x40.
Uint32 FrameColor(int frame)
{
    // For example, frame 1 is 0x400040.
    return 0x200000u * (frame + 1) + 0x40u;
}

// The world of a game state over the window, with the game's generated
// models and an explosion strip of 8 frames of 0.05 s.
class WorldObjectsGlTest : public testing::Test
{
protected:
    // The window, graphics kinds and default settings are set up before the suite's tests run, so
    // its tests share one GL context.
    static void SetUpTestSuite()
    {
        OpenGlWindow();
        RegisterGraphicsKinds();
        Settings::SetDefaults();
    }

    // Resets the GL state and clears colour and depth so nothing drawn by an earlier test remains,
    // and sets white so textures are not tinted.
    void SetUp() override
    {
        SetTopDownView(HalfView);
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
    }

    void TearDown() override
    {
        // The factory, which holds the world list, is destroyed before the objects in it; the
        // objects are then deleted from the back of the list.
        factory.reset();
        while (!world.empty())
        {
            delete world.back();
            world.pop_back();
        }
    }

    void RegisterModels()
    {
        // The settings put the data folder in Data/.
        std::filesystem::create_directories("Data");
        // Copies each generated model from the source tree into the temporary Data folder and
        // registers it under its bare name.
        for (const std::string name : {"Asteroid", "Planet"})
        {
            const std::string file = name + ".3d";
            std::filesystem::copy_file(std::string(ZEV_SOURCE_DIR) + "/Data/Models/" + file,
                                       "Data/" + file);
            store.AddResource("Data/" + file, name.c_str(), ResourceType::Model);
        }
        // Eight tiles 16 pixels wide, where column x belongs to frame x / 16; column 40, for
        // example, is frame 2.
        WriteBmp("Data/Explosion.bmp", 128, 16, [](int x, int) { return FrameColor(x / 16); });
        WriteTextFile("Data/Explosion.xml",
                      "<AnimatedTexture file='Explosion.bmp'><grid x='16' y='16'/>"
                      "<framecount value='8'/><frametime value='0.05'/></AnimatedTexture>");
        store.AddResource("Data/Explosion.xml", "Explosion", ResourceType::AnimatedTexture);
    }

    // Flushes until every object made has joined the world and the strip,
    // which nothing waits for, is ready too.
    void JoinWorld(std::size_t objects)
    {
        const Resource* const strip = store.GetAnimatedTexture("Explosion", true);
        // Each pass flushes the factory so pending objects join the world, until both the object
        // count and the strip's readiness are met.
        ASSERT_TRUE(ProcessUntil(store,
                                 [&]
                                 {
                                     factory->Flush();
                                     return world.size() == objects && strip->IsReady();
                                 }));
    }

    void DrawWorld(float alpha)
    {
        // Every position is interpolated before any object draws, so all draws use the same alpha;
        // alpha 1 is the current position.
        for (ControllerInterface* object : world)
        {
            if (PositionView* view = object->GetView<PositionView>())
                view->Interpolate(alpha);
        }
        for (ControllerInterface* object : world)
            object->Draw();
    }

    // Declared before the temporary directory, so it is constructed before it and destroyed after
    // it.
    FileMutexGuard fileMutex;
    TempDirectory directory;
    DataStore store{nullptr};
    EventDispatcher events;
    Timer timer{15};
    ObjectFactoryInterface::ObjectList world;
    // Declared after world, events, timer and store, so each of those exists before the factory is
    // given its address.
    std::unique_ptr<ObjectFactory> factory =
        std::make_unique<ObjectFactory>(&world, &events, &timer, &store, nullptr);
};

TEST_F(WorldObjectsGlTest, TheFactorysAsteroidPlanetAndExplosionDrawThroughTheirViews)
{
    RegisterModels();
    auto* planet = dynamic_cast<EntityModel*>(
        ObjectFactoryInterface::CreateObject(WorldObject::BattlePlanet)->GetModel());
    ControllerInterface* const asteroid =
        ObjectFactoryInterface::CreateObject(WorldObject::Asteroid);
    ControllerInterface* const explosion = ObjectFactoryInterface::CreateObject(
        ModelKind::Position, ViewKind::Explosion, ControllerKind::Plain);
    planet->SetPosition(3, 3);
    auto* rock = dynamic_cast<EntityModel*>(asteroid->GetModel());
    rock->SetPosition(-4, -4);
    rock->SetVelocity(0, 0);
    // A probe at (-4, 4) whose position is copied into the explosion's model, placing the
    // explosion there.
    Probe place(store.GetModel("Asteroid", true), 1, 1);
    place.SetPosition(-4, 4);
    dynamic_cast<PositionModel*>(explosion->GetModel())->CopyFrom(place);
    // The planet, the asteroid and the explosion.
    JoinWorld(3);

    // The battle draws the asteroid at its image nearest the camera.
    asteroid->GetView<PositionView>()->offset.Set(8, 0, 0);
    // One draw of 0.06 s passes the strip's 0.05 s frame time.
    timer.frameSeconds = 0.06f;
    DrawWorld(1);

    EXPECT_NE(0u, ColorAt(3, 3)) << "the planet";
    // 1.5 units from the planet's centre.
    EXPECT_NE(0u, ColorAt(4.5f, 3)) << "the planet at its radius";
    // The offset of 8 moves the asteroid's image from x = -4 to x = 4.
    EXPECT_NE(0u, ColorAt(4, -4)) << "the asteroid, shifted";
    EXPECT_EQ(0u, ColorAt(-4, -4)) << "where the asteroid is";
    // Frame 0 is never shown; the first draw with a frame's time shows frame 1.
    EXPECT_EQ(FrameColor(1), ColorAt(-4, 4)) << "the explosion";
    // The quad spans one unit each way from (-4, 4), so (-3.5, 4.5) is inside and x = -2.5 is
    // outside.
    EXPECT_EQ(FrameColor(1), ColorAt(-3.5f, 4.5f)) << "the explosion";
    EXPECT_EQ(0u, ColorAt(-2.5f, 4)) << "beyond the explosion's quad";
    EXPECT_EQ(0u, ColorAt(-7, 0)) << "the background";
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

class AnimationViewGlTest : public WorldObjectsGlTest
{
protected:
    // An explosion of the strip in the world, and the frames its draws show
    // at that frame time until it removes itself.
    std::vector<int> Play(IdleStrip* strip, float frameSeconds)
    {
        PositionModel* const model = new PositionModel;
        AnimationView* const view = new AnimationView(&timer, model, strip);
        world.push_back(new ControllerInterface(model, view));
        timer.frameSeconds = frameSeconds;
        std::vector<int> shown;
        // The cap of 1000 draws stops the loop if the object never removes itself.
        while (world.size() == 1 && shown.size() < 1000)
        {
            view->Draw();
            // A draw whose quad has no vertices is recorded as -1.
            shown.push_back(view->GetQuad().GetCount() ? view->GetFrame() : -1);
            // Flushing lets a removed object leave the world, which shrinks it from 1 and ends the
            // loop.
            factory->Flush();
        }
        // Frees the object the explosion removed.
        factory->DeleteDead();
        return shown;
    }

    IdleStrip* ReadyStrip(const std::string& name, int frames)
    {
        IdleStrip* const strip = new IdleStrip(name, frames, 0.05f);
        PublishReady(store, strip);
        return strip;
    }
};

TEST_F(AnimationViewGlTest, ShowsEachFrameAfterTheFirstForItsTimeThenRemovesItsObject)
{
    // Draws of 0.01 s against 0.05 s frames.
    const std::vector<int> shown = Play(ReadyStrip("Boom", 8), 0.01f);
    // About five draws a frame: frames 1 to 7, and the draw that ends it.
    ASSERT_GE(shown.size(), 7u * 4);
    EXPECT_EQ(-1, shown.front());
    std::vector<int> frames;
    // The last entry is left out because it comes from the draw that ends the animation.
    for (std::size_t i = 0; i + 1 < shown.size(); ++i)
    {
        if (frames.empty() || frames.back() != shown[i])
            frames.push_back(shown[i]);
    }
    EXPECT_EQ((std::vector<int>{-1, 1, 2, 3, 4, 5, 6, 7}), frames);
    // At most six draws for each of frames 1 to 7, plus up to six more.
    EXPECT_LE(shown.size(), 7u * 6 + 6);
}

TEST_F(AnimationViewGlTest, AdvancesAtMostOneFrameADraw)
{
    // The eighth change removes the object, still showing frame 7's quad.
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}), Play(ReadyStrip("Boom", 8), 0.1f));
    // A strip of one frame shows nothing and ends at its first change.
    EXPECT_EQ((std::vector<int>{-1}), Play(ReadyStrip("Flash", 1), 0.1f));
}

TEST_F(AnimationViewGlTest, TheQuadIsTheFramesPartOfTheStrip)
{
    IdleStrip* const strip = ReadyStrip("Boom", 8);
    PositionModel model;
    AnimationView view(&timer, &model, strip);
    timer.frameSeconds = 0.1f;
    view.Draw();
    view.Draw();
    // Two draws of 0.1 s, each advancing one frame.
    ASSERT_EQ(2, view.GetFrame());
    const std::vector<float> texCoords(view.GetQuad().GetTexCoords().begin(),
                                       view.GetQuad().GetTexCoords().begin() + 8);
    // Frame 2 spans u from 2/8 = 0.25 to 3/8 = 0.375 across the full height of the strip.
    EXPECT_EQ((std::vector<float>{0.25f, 1, 0.25f, 0, 0.375f, 0, 0.375f, 1}), texCoords);
    const std::vector<float> corners(view.GetQuad().GetVertices().begin(),
                                     view.GetQuad().GetVertices().begin() + 12);
    // A square two units wide at z = 0, centred on the model's position.
    EXPECT_EQ((std::vector<float>{-1, 1, 0, -1, -1, 0, 1, -1, 0, 1, 1, 0}), corners);
}

TEST_F(AnimationViewGlTest, TheClockStartsWhenTheStripIsReady)
{
    IdleStrip* const strip = new IdleStrip("Late", 8, 0.05f);
    // Registered without being loaded, so the strip is not ready yet.
    ASSERT_TRUE(store.AddExisting("Late", nullptr, strip));
    PositionModel model;
    AnimationView view(&timer, &model, strip);
    timer.frameSeconds = 0.1f;
    for (int frame = 0; frame < 10; ++frame)
        view.Draw();
    // A second of draws made before the strip was ready leaves the animation at frame 0.
    EXPECT_EQ(0, view.GetFrame());

    // Requesting the resource loads the strip; the store is then processed until it is ready.
    store.GetResource("Late", true);
    ASSERT_TRUE(ProcessUntil(store, [strip] { return strip->IsReady(); }));
    timer.frameSeconds = 0.02f;
    view.Draw();
    EXPECT_EQ(0, view.GetFrame());
    view.Draw();
    view.Draw();
    // Frame 1 appears only after the third 0.02 s draw, so time from before the strip was ready is
    // not counted.
    EXPECT_EQ(1, view.GetFrame());
}

TEST_F(WorldObjectsGlTest, ACollisionViewOutlinesTheBodyInGreen)
{
    PublishReady(store, new IdleModel(store, "Rock"));
    // Its outline is drawn at a radius of 4 units, which is 32 pixels at 8 pixels per unit.
    Probe* const body = new Probe(store.GetModel("Rock", true), 1, 4);
    body->SetPosition(1, 1);
    ControllerInterface outlined(body, new CollisionView(body, &timer));
    timer.alpha = 1;
    outlined.Draw();
    // Counts every pure green pixel in the window.
    int green = 0;
    for (int y = 0; y < GlWindowHeight; ++y)
    {
        for (int x = 0; x < GlWindowWidth; ++x)
            green += ReadBackPixel(x, y) == 0x00FF00;
    }
    // A circle of 32 pixels' radius, drawn with lines one pixel wide.
    EXPECT_GT(green, 150);
    // A circle of radius 32 has a circumference of about 201 pixels, so the count must fall
    // between 150 and 260.
    EXPECT_LT(green, 260);
    // Four units above the centre lies on the outline, while the centre itself stays unfilled.
    EXPECT_EQ(0x00FF00u, ColorAt(1, 5));
    EXPECT_EQ(0u, ColorAt(1, 1));
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

} // namespace
