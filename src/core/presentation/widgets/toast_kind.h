/*
 * Whether showToast builds an error toast or an information toast.
 */
#pragma once

enum class ToastKind
{
    information,
    error
};
