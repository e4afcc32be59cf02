#include "features/auth/domain/current_user_service.h"
