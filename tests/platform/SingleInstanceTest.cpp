#include "platform/SingleInstance.h"
#include "platform/Application.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace {

class ForwardCountingApp : public platform::Application {
public:
    int comeForwards = 0;

protected:
    void Event_ComeForward() override { ++comeForwards; }
};

using Outcome = platform::SingleInstance::Outcome;

// A later start runs in a thread of its own: it waits for answers while this thread's loop answers.
class LaterStart {
public:
    explicit LaterStart(const QString& path)
        : thread_(QThread::create([this, path] { outcome_ = platform::SingleInstance(path).Start(); })) {
        thread_->start();
    }
    ~LaterStart() { thread_->wait(); }
    bool Running() const { return !thread_->isFinished(); }
    Outcome Result() {
        thread_->wait();
        return outcome_;
    }

private:
    Outcome outcome_ = Outcome::Unreachable;
    std::unique_ptr<QThread> thread_;
};

} // namespace

TEST(SingleInstance, LaterStartBringsTheHolderForwardAndEnds) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sub/data"));
    ForwardCountingApp app;
    app.Open();
    platform::SingleInstance holder(path);
    ASSERT_EQ(holder.Start(), Outcome::Holder);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("sub"))).isDir()) << "the missing folder is made";
    EXPECT_EQ(QFile::permissions(dir.filePath(QStringLiteral("sub"))) & 0x0077, 0) << "for the user only";

    QSignalSpy answered(&holder, &platform::SingleInstance::Answered);
    LaterStart later(path);
    ASSERT_TRUE(answered.wait(30000));
    EXPECT_EQ(later.Result(), Outcome::CameForward);
    EXPECT_EQ(app.comeForwards, 1);
    EXPECT_FALSE(QFile::exists(path)) << "no data file is made";
}

TEST(SingleInstance, StartDuringAQuitWaitsForTheLockAndRuns) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data"));
    ForwardCountingApp app;
    app.Open();
    auto holder = std::make_unique<platform::SingleInstance>(path);
    ASSERT_EQ(holder->Start(), Outcome::Holder);
    app.Quit();

    QSignalSpy answered(holder.get(), &platform::SingleInstance::Answered);
    LaterStart later(path);
    ASSERT_TRUE(answered.wait(30000));
    EXPECT_TRUE(later.Running()) << "told that the holder quits, the later start waits for its lock";
    holder.reset(); // the quit ends: the lock is released
    EXPECT_EQ(later.Result(), Outcome::Holder);
    EXPECT_EQ(app.comeForwards, 0);
}
