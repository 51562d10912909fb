/**
 * Opens the system file picker for one file and resolves to its text, or to undefined when the
 * picker is closed without a choice.
 */
export function pickTextFile(accept: string): Promise<string | undefined> {
  return new Promise((resolve, reject) => {
    const input = document.createElement('input');
    input.type = 'file';
    input.accept = accept;
    input.style.display = 'none';
    input.addEventListener(
      'change',
      () => {
        const file = input.files?.[0];
        input.remove();
        if (file) file.text().then(resolve, reject);
        else resolve(undefined);
      },
      { once: true },
    );
    input.addEventListener(
      'cancel',
      () => {
        input.remove();
        resolve(undefined);
      },
      { once: true },
    );
    // Some web views open the picker only for an input that is in the document.
    document.body.appendChild(input);
    input.click();
  });
}
