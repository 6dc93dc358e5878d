#include <gtest/gtest.h>

#include <QCoreApplication>

// QProcess wants an application object for its process bookkeeping.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
