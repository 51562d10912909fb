// edit_image: pictures and an instruction sent to the service's image-edit
// endpoint as one multipart form; the edited pictures come back.
#pragma once

#include "bridge/command.h"
#include "commands/service_exchange.h"

namespace kivo {

void editImage(const ServiceContext& context, const bridge::Call& call);

}  // namespace kivo
