/*
 * Declares the HTTP verbs the client sends and their wire names.
 */
#pragma once

#include <QByteArray>

enum class HttpMethod { Get, Post, Put, Patch, Delete, Head };

QByteArray httpMethodName(HttpMethod method);
