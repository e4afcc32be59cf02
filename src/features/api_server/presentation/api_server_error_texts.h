#pragma once

#include "core/presentation/helpers/i_error_text_source.h"

// The French texts of the practice server's own error codes, whether they come as an
// ApiServerException or as the error record in the body of a bad answer. With the details on,
// the server's own message follows the text when the text does not already hold it.
class ApiServerErrorTexts final : public IErrorTextSource
{
public:
    std::optional<QString> textFor(const std::exception &error, bool withDetails) const override;
    std::optional<QString> textForErrorBody(const QJsonObject &body, bool withDetails) const override;
};
