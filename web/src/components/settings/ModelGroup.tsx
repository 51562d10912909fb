import { useAppConfig } from '../../store';
import { ModelConfigEditor } from '../chat/ModelConfigEditor';

/** The global model configuration that new chats start from. */
export function ModelGroup() {
  const modelConfig = useAppConfig((s) => s.modelConfig);
  return (
    <ModelConfigEditor
      modelConfig={modelConfig}
      onChange={(next) => useAppConfig.getState().update((c) => void (c.modelConfig = next))}
    />
  );
}
