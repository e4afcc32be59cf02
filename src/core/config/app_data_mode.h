#pragma once

#include <QString>

// Where practice data comes from: the practice server, or the in-memory demo sample.
enum class AppDataMode
{
    live,
    demo
};

QString appDataModeName(AppDataMode mode);
