import { isVisionCapable } from '../../client/model-props';
import type { ModelEntry } from '../../client/models';
import { SINGLE_SERVICE_MODE } from '../../client/providers';
import { isImageModel } from '../../kivoapi/image-models';

/**
 * The model to switch to before sending documents, or nothing when the session's model reads
 * them already (or no model would). With one service, only that service's models are offered.
 */
export function modelForAttachments(
  current: string,
  models: ModelEntry[],
  visionModels: string,
  singleService: boolean = SINGLE_SERVICE_MODE,
): ModelEntry | undefined {
  if (isImageModel(current) || isVisionCapable(current, visionModels)) return undefined;
  return models.find(
    (model) =>
      model.available &&
      (!singleService || model.provider?.id === 'kivoapi') &&
      isVisionCapable(model.name, visionModels),
  );
}
