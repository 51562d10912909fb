/** Deep copy through the JSON form: functions and undefined fields are dropped, as in storage. */
export function deepClone<T>(value: T): T {
  return JSON.parse(JSON.stringify(value)) as T;
}
